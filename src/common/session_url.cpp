#include "common/session_url.h"

#include <cstdio>
#include <ctime>

#include "common/http_client.h"
#include "common/small_services.h"

LPCSTR QuerySeparator(const CString& url) { return url.Find('?') >= 0 ? "&" : "?"; }

CString EncodeQueryValue(LPCSTR value) {
  CString out;
  if (value == nullptr) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value); *p != 0; ++p) {
    const bool special = *p <= 0x20 || *p >= 0x7F || *p == '&' || *p == '=' || *p == '#' || *p == '%' ||
                         *p == '+' || *p == '?';
    if (special) {
      out.AppendFormat("%%%02X", *p);
    } else {
      out.AppendChar(static_cast<char>(*p));
    }
  }
  return out;
}

CString FormatTimeF(DWORD seconds, DWORD hundredths) {
  const time_t when = seconds == 0 ? std::time(nullptr) : static_cast<time_t>(seconds);
  std::tm utc{};
  gmtime_r(&when, &utc);
  CString text;
  text.Format("%02d%02d%02d%02d%02d%02d%02d", utc.tm_year + 1900 - 2000, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
              utc.tm_min, utc.tm_sec, hundredths >= 100 ? 0 : static_cast<int>(hundredths));
  return text;
}

namespace {

void AppendSession(CString* url, const SessionRequestSettings& settings) {
  url->Append(QuerySeparator(*url));
  if (settings.loginIdMode != 0 && settings.loginIdMode != 1) return;  // the separator alone
  url->Append(settings.loginIdMode == 0 ? "UID=" : "SID=");
  url->Append(settings.sessionId.IsEmpty() ? CString("-1") : EncodeQueryValue(settings.sessionId));
}

}  // namespace

void AppendLoginParameter(CString* url, const SessionRequestSettings& settings) {
  char user[65];
  char password[65];
  ScrambleCredential(user, settings.userName, settings.loginKey);
  ScrambleCredential(password, settings.password, settings.loginKey);
  url->Append(QuerySeparator(*url));
  url->AppendFormat("USER=%s&PASS=%s&KEY=%s", user, password,
                    static_cast<LPCSTR>(EncodeQueryValue(settings.loginKey)));
}

BOOL UrlFitsTheClients(const CString& url) {
  const int query = url.Find('?');
  const int pathEnd = query >= 0 ? query : url.GetLength();
  const int schemeEnd = url.Find("://");
  const int pathStart = schemeEnd >= 0 ? url.Find('/', schemeEnd + 3) : -1;
  const int path = pathStart >= 0 && pathStart < pathEnd ? pathEnd - pathStart : 0;
  const int extra = query >= 0 ? url.GetLength() - query : 0;
  return path <= kUrlComponentMaxLength && extra <= kUrlComponentMaxLength;
}

BOOL BuildSessionUrl(const CString& url, const SessionRequestSettings& settings, DWORD parts, CString* out) {
  CString built = url;
  if (parts & kSessionPart) AppendSession(&built, settings);
  if (parts & kLoginPart) AppendLoginParameter(&built, settings);
  if (parts & kTimePart) {
    built.Append(QuerySeparator(built));
    built.Append("TIMEF=");
    built.Append(FormatTimeF(settings.requestTime, settings.requestHundredths));
  }
  if (parts & kStampPart) {
    built.Append(QuerySeparator(built));
    built.AppendFormat("TEMP=%d", static_cast<int>(std::time(nullptr)));
  }
  if (!UrlFitsTheClients(built)) {
    char line[128];
    std::snprintf(line, sizeof line, "BuildSessionUrl: request URL of %d characters is too long, not sent\n",
                  built.GetLength());
    OutputDebugStringA(line);
    return FALSE;
  }
  *out = built;
  return TRUE;
}
