// Microsoft's bounded printf forms over vsnprintf.
#include <wincrt.h>

#include <algorithm>
#include <string>

namespace {

// The whole formatted text, or false for a format error.
bool FormatAll(const char* format, va_list args, std::string& text) {
  va_list measure;
  va_copy(measure, args);
  const int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return false;
  text.resize(static_cast<size_t>(length) + 1);
  vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return true;
}

// The checks and formatting the _s forms share: an invalid buffer or format fails with
// EINVAL (an empty text in the buffer where there is one), a format error with an empty text.
bool FormatChecked(char* buffer, size_t sizeOfBuffer, const char* format, va_list args, std::string& text) {
  if (buffer == nullptr || sizeOfBuffer == 0 || format == nullptr) {
    if (buffer != nullptr && sizeOfBuffer > 0) buffer[0] = '\0';
    errno = EINVAL;
    return false;
  }
  if (!FormatAll(format, args, text)) {
    buffer[0] = '\0';
    return false;
  }
  return true;
}

int FailTooSmall(char* buffer) {
  buffer[0] = '\0';
  errno = ERANGE;
  return -1;
}

}  // namespace

extern "C" {

int _vsnprintf(char* buffer, size_t count, const char* format, va_list args) {
  if (format == nullptr) return -1;
  std::string text;
  if (!FormatAll(format, args, text)) return -1;
  if (buffer == nullptr) return count == 0 ? static_cast<int>(text.size()) : -1;
  // Terminated only when the text is shorter than count; -1 only when it is longer.
  const size_t stored = std::min(text.size() + 1, count);
  std::memcpy(buffer, text.c_str(), stored);
  return text.size() <= count ? static_cast<int>(text.size()) : -1;
}

int _snprintf(char* buffer, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = _vsnprintf(buffer, count, format, args);
  va_end(args);
  return result;
}

int vsprintf_s(char* buffer, size_t sizeOfBuffer, const char* format, va_list args) {
  std::string text;
  if (!FormatChecked(buffer, sizeOfBuffer, format, args, text)) return -1;
  if (text.size() >= sizeOfBuffer) return FailTooSmall(buffer);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

int sprintf_s(char* buffer, size_t sizeOfBuffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vsprintf_s(buffer, sizeOfBuffer, format, args);
  va_end(args);
  return result;
}

int _vsnprintf_s(char* buffer, size_t sizeOfBuffer, size_t count, const char* format, va_list args) {
  if (buffer == nullptr && sizeOfBuffer == 0 && count == 0) return 0;
  std::string text;
  if (!FormatChecked(buffer, sizeOfBuffer, format, args, text)) return -1;
  const bool truncate = count == _TRUNCATE;
  const size_t limit = truncate ? sizeOfBuffer - 1 : std::min(text.size(), count);
  if (!truncate && limit >= sizeOfBuffer) return FailTooSmall(buffer);
  const size_t stored = std::min(text.size(), limit);
  std::memcpy(buffer, text.data(), stored);
  buffer[stored] = '\0';
  return stored == text.size() ? static_cast<int>(stored) : -1;
}

int _snprintf_s(char* buffer, size_t sizeOfBuffer, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = _vsnprintf_s(buffer, sizeOfBuffer, count, format, args);
  va_end(args);
  return result;
}

int _vscprintf(const char* format, va_list args) {
  if (format == nullptr) return -1;
  return vsnprintf(nullptr, 0, format, args);
}

int _scprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = _vscprintf(format, args);
  va_end(args);
  return result;
}

}  // extern "C"
