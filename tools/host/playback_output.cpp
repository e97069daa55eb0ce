#include "playback_output.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

std::mutex g_lineLock;

struct NamedResult {
  HRESULT code;
  const char* name;
};

const NamedResult kNamedResults[] = {
    {S_OK, "S_OK"},           {S_FALSE, "S_FALSE"},         {E_FAIL, "E_FAIL"},
    {E_NOTIMPL, "E_NOTIMPL"}, {E_INVALIDARG, "E_INVALIDARG"}, {E_POINTER, "E_POINTER"},
    {E_UNEXPECTED, "E_UNEXPECTED"}, {E_OUTOFMEMORY, "E_OUTOFMEMORY"}, {E_ABORT, "E_ABORT"},
    {E_ACCESSDENIED, "E_ACCESSDENIED"},
};

}  // namespace

void PrintLine(const char* format, ...) {
  std::lock_guard<std::mutex> guard(g_lineLock);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stdout, format, arguments);
  va_end(arguments);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string HresultText(HRESULT result) {
  const char* name = "HRESULT";
  for (const NamedResult& named : kNamedResults) {
    if (named.code == result) name = named.name;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%s (0x%08x)", name, static_cast<unsigned>(result));
  return text;
}

std::string PictureTimeText(LONGLONG msSince1970) {
  // Floor division, so that a time before 1970 still shows a valid clock time.
  LONGLONG seconds = msSince1970 / 1000;
  LONGLONG ms = msSince1970 % 1000;
  if (ms < 0) {
    ms += 1000;
    seconds -= 1;
  }
  const std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm parts{};
  char text[64];
  if (gmtime_r(&whole, &parts) == nullptr) {
    std::snprintf(text, sizeof text, "(%lld ms since 1970)", static_cast<long long>(msSince1970));
    return text;
  }
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d.%02d UTC", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(ms / 10));
  return text;
}
