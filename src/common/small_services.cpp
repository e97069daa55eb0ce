#include "common/small_services.h"


#include <cstdint>
#include <cstring>
#include <ctime>

namespace {

const char kAVSyncLogPath[] = "C:\\AVSync_log.txt";
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

BOOL AVSyncLogEnabled() {
  FILE* file = fopen_mapped(kAVSyncLogPath, "r");
  if (!file) return FALSE;
  fclose(file);
  return TRUE;
}

void WriteAVSyncLog(LPCSTR text) {
  FILE* file = fopen_mapped(kAVSyncLogPath, "at");
  if (!file) return;
  struct __timeb64 now = {};
  _ftime64(&now);
  struct tm local = {};
  _localtime64_s(&local, &now.time);
  fprintf(file, "%04d/%02d/%02d %02d:%02d:%02d.%03d %s\n", local.tm_year + 1900, local.tm_mon + 1,
          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.millitm),
          text ? text : "");
  fflush(file);
  fclose(file);
}

int EncodeBase64(LPSTR output, const BYTE* input, int length) {
  int written = 0;
  for (int i = 0; i < length; i += 3) {
    const int left = length - i;
    const DWORD group = (static_cast<DWORD>(input[i]) << 16) |
                        (left > 1 ? static_cast<DWORD>(input[i + 1]) << 8 : 0) |
                        (left > 2 ? static_cast<DWORD>(input[i + 2]) : 0);
    output[written++] = kBase64Alphabet[(group >> 18) & 0x3f];
    output[written++] = kBase64Alphabet[(group >> 12) & 0x3f];
    output[written++] = left > 1 ? kBase64Alphabet[(group >> 6) & 0x3f] : '=';
    output[written++] = left > 2 ? kBase64Alphabet[group & 0x3f] : '=';
  }
  return written;
}

LPSTR ScrambleCredential(LPSTR output, LPCSTR input, LPCSTR key) {
  const size_t inputLength = std::strlen(input);
  const size_t keyLength = std::strlen(key);
  BYTE previous = 0;
  for (size_t i = 0; i < 32; ++i) {
    BYTE b = i < inputLength ? static_cast<BYTE>(input[i]) : 0;
    if (i > 0) b ^= previous;
    for (size_t k = 0; k < keyLength; ++k) {
      const BYTE kb = static_cast<BYTE>(key[k]);
      b = static_cast<BYTE>((b ^ kb) - kb);
    }
    previous = b;
    std::snprintf(output + 2 * i, 3, "%2.2x", b);
  }
  output[64] = '\0';
  return output;
}

LONGLONG SeekFile64(FILE* file, ULONGLONG position) {
  if (position > static_cast<ULONGLONG>(INT64_MAX)) return -1;
  if (position < 0x80000000u) return fseeko(file, static_cast<off_t>(position), SEEK_SET);
  // Above 2 GiB: a 64-bit seek of the stream itself, which also drops its buffer, so the next
  // read starts at the byte asked for and the stream's own position stays right.
  if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0) return -1;
  return static_cast<LONGLONG>(ftello(file));
}
