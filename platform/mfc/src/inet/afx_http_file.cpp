#include <afxinet.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "afx_option_calls.h"

using namespace lumora::platform::inet;

namespace {

// The first guess fits nearly every field; a longer one is asked for again at its size.
constexpr DWORD kFirstGuess = 256;

}  // namespace

CHttpFile::CHttpFile(HINTERNET hFile, HINTERNET, LPCTSTR pstrObject, LPCTSTR pstrServer, LPCTSTR pstrVerb,
                     DWORD_PTR dwContext)
    : CInternetFile(hFile, pstrObject, nullptr, TRUE), m_strObject(pstrObject), m_strVerb(pstrVerb) {
  m_strServerName = pstrServer;
  m_dwContext = dwContext;
}

CHttpFile::CHttpFile(HINTERNET hFile, LPCTSTR pstrVerb, LPCTSTR pstrObject, CHttpConnection* pConnection)
    : CInternetFile(hFile, pstrObject, pConnection, TRUE), m_strObject(pstrObject), m_strVerb(pstrVerb) {}

BOOL CHttpFile::AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags, int dwHeadersLen) {
  return HttpAddRequestHeadersA(m_hInternet, pstrHeaders, static_cast<DWORD>(dwHeadersLen), dwFlags);
}

BOOL CHttpFile::AddRequestHeaders(CString& str, DWORD dwFlags) {
  return AddRequestHeaders(str, dwFlags, str.GetLength());
}

BOOL CHttpFile::SendRequest(LPCTSTR pstrHeaders, DWORD dwHeadersLen, LPVOID lpOptional, DWORD dwOptionalLen) {
  if (!HttpSendRequestA(m_hInternet, pstrHeaders, dwHeadersLen, lpOptional, dwOptionalLen))
    AfxThrowInternetException(m_dwContext);
  return TRUE;
}

BOOL CHttpFile::SendRequest(CString& strHeaders, LPVOID lpOptional, DWORD dwOptionalLen) {
  return SendRequest(strHeaders, static_cast<DWORD>(strHeaders.GetLength()), lpOptional, dwOptionalLen);
}

BOOL CHttpFile::SendRequestEx(DWORD dwTotalLen, DWORD dwFlags, DWORD_PTR dwContext) {
  INTERNET_BUFFERS buffers{};
  buffers.dwStructSize = sizeof buffers;
  buffers.dwBufferTotal = dwTotalLen;
  return SendRequestEx(&buffers, nullptr, dwFlags, dwContext);
}

BOOL CHttpFile::SendRequestEx(LPINTERNET_BUFFERS lpBuffIn, LPINTERNET_BUFFERS lpBuffOut, DWORD dwFlags,
                              DWORD_PTR dwContext) {
  if (!HttpSendRequestExA(m_hInternet, lpBuffIn, lpBuffOut, dwFlags, dwContext)) AfxThrowInternetException(dwContext);
  return TRUE;
}

BOOL CHttpFile::EndRequest(DWORD dwFlags, LPINTERNET_BUFFERS lpBuffIn, DWORD_PTR dwContext) {
  if (!HttpEndRequestA(m_hInternet, lpBuffIn, dwFlags, dwContext)) AfxThrowInternetException(dwContext);
  return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex) const {
  return HttpQueryInfoA(m_hInternet, dwInfoLevel, lpvBuffer, lpdwBufferLength, lpdwIndex);
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD dwIndex) const {
  bool custom = (dwInfoLevel & HTTP_QUERY_HEADER_MASK) == HTTP_QUERY_CUSTOM;
  CString name = str;
  DWORD length = std::max<DWORD>(kFirstGuess, static_cast<DWORD>(name.GetLength()) + 1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::vector<char> buffer(length + 1, '\0');
    if (custom) std::memcpy(buffer.data(), static_cast<LPCTSTR>(name), name.GetLength() + 1);
    length = static_cast<DWORD>(buffer.size());
    if (HttpQueryInfoA(m_hInternet, dwInfoLevel, buffer.data(), &length, dwIndex)) {
      str = CString(buffer.data(), static_cast<int>(length));
      return TRUE;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
  }
  return FALSE;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, SYSTEMTIME* pSysTime, LPDWORD dwIndex) const {
  DWORD length = sizeof(SYSTEMTIME);
  return HttpQueryInfoA(m_hInternet, dwInfoLevel | HTTP_QUERY_FLAG_SYSTEMTIME, pSysTime, &length, dwIndex);
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD dwIndex) const {
  DWORD length = sizeof dwResult;
  return HttpQueryInfoA(m_hInternet, dwInfoLevel | HTTP_QUERY_FLAG_NUMBER, &dwResult, &length, dwIndex);
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const {
  return QueryInfo(HTTP_QUERY_STATUS_CODE, dwStatusCode);
}

CString CHttpFile::GetFileURL() const {
  CString url;
  QueryTextOption(m_hInternet, INTERNET_OPTION_URL, url);
  return url;
}
