#include <afxinet.h>

#include <cstring>

#include "afx_option_calls.h"

using namespace lumora::platform::inet;

namespace {

DWORD_PTR HandleContext(HINTERNET handle) {
  DWORD_PTR context = 0;
  DWORD length = sizeof context;
  return InternetQueryOptionA(handle, INTERNET_OPTION_CONTEXT_VALUE, &context, &length) ? context : 0;
}

}  // namespace

CInternetFile::CInternetFile(HINTERNET hFile, LPCTSTR pstrFileName, CInternetConnection* pConnection, BOOL bReadMode)
    : InternetHandleObject(hFile), m_pConnection(pConnection), m_bReadMode(bReadMode), m_dwContext(HandleContext(hFile)) {
  m_strFileName = pstrFileName;
  if (pConnection != nullptr) m_strServerName = pConnection->GetServerName();
}

CInternetFile::~CInternetFile() { Close(); }

void CInternetFile::Close() { CloseInternetHandle(); }

void CInternetFile::Abort() { Close(); }

BOOL CInternetFile::SetReadBufferSize(UINT nReadSize) {
  return SetDwordOption(m_hInternet, INTERNET_OPTION_READ_BUFFER_SIZE, nReadSize, 0);
}

BOOL CInternetFile::SetWriteBufferSize(UINT nWriteSize) {
  return SetDwordOption(m_hInternet, INTERNET_OPTION_WRITE_BUFFER_SIZE, nWriteSize, 0);
}

UINT CInternetFile::Read(void* lpBuf, UINT nCount) {
  DWORD read = 0;
  if (!InternetReadFile(m_hInternet, lpBuf, nCount, &read)) AfxThrowInternetException(m_dwContext);
  m_nPosition += read;
  return read;
}

void CInternetFile::Write(const void* lpBuf, UINT nCount) {
  DWORD written = 0;
  if (!InternetWriteFile(m_hInternet, lpBuf, nCount, &written)) AfxThrowInternetException(m_dwContext);
}

void CInternetFile::WriteString(LPCTSTR pstr) {
  if (pstr != nullptr) Write(pstr, static_cast<UINT>(std::strlen(pstr)));
}

int CInternetFile::ReadByte() {
  unsigned char byte = 0;
  return Read(&byte, 1) == 1 ? byte : -1;
}

BOOL CInternetFile::ReadString(CString& rString) {
  rString.Empty();
  int c = ReadByte();
  if (c < 0) return FALSE;
  for (; c >= 0 && c != '\n'; c = ReadByte()) rString += static_cast<char>(c);
  if (!rString.IsEmpty() && rString[rString.GetLength() - 1] == '\r') rString.Truncate(rString.GetLength() - 1);
  return TRUE;
}

LPTSTR CInternetFile::ReadString(LPTSTR pstr, UINT nMax) {
  if (pstr == nullptr || nMax == 0) return nullptr;
  UINT n = 0;
  while (n + 1 < nMax) {
    int c = ReadByte();
    if (c < 0) break;
    pstr[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  pstr[n] = '\0';
  return n > 0 ? pstr : nullptr;
}

ULONGLONG CInternetFile::Seek(LONGLONG, UINT) { AfxThrowNotSupportedException(); }

ULONGLONG CInternetFile::GetLength() const {
  DWORD available = 0;
  if (!InternetQueryDataAvailable(m_hInternet, &available, 0, 0)) AfxThrowInternetException(m_dwContext);
  return available;
}
