#include <afx.h>

#include <cstring>

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error)) {
    throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
  }
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  DropBuffer();
  // The C runtime opens in text mode unless typeBinary is asked for.
  m_bText = (nOpenFlags & typeBinary) == 0;
  return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

bool CStdioFile::FillBuffer() {
  m_nConsumed = 0;
  m_nBuffered = CFile::Read(m_buffer, sizeof m_buffer);
  return m_nBuffered > 0;
}

// Gives back the bytes read ahead, so that the handle's position is the caller's again.
void CStdioFile::DropBuffer() {
  UINT unread = m_nBuffered - m_nConsumed;
  m_nBuffered = m_nConsumed = 0;
  if (unread > 0 && m_hFile != hFileNull) CFile::Seek(-static_cast<LONGLONG>(unread), current);
}

int CStdioFile::NextByte() {
  if (m_nConsumed == m_nBuffered && !FillBuffer()) return -1;
  return static_cast<unsigned char>(m_buffer[m_nConsumed++]);
}

BOOL CStdioFile::ReadString(CString& rString) {
  rString.Empty();
  int c = NextByte();
  if (c < 0) return FALSE;
  for (; c >= 0 && c != '\n'; c = NextByte()) rString += static_cast<char>(c);
  if (m_bText && c == '\n' && !rString.IsEmpty() && rString[rString.GetLength() - 1] == '\r') {
    rString.Truncate(rString.GetLength() - 1);
  }
  return TRUE;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == nullptr || nMax == 0) return nullptr;
  UINT n = 0;
  int c = 0;
  while (n + 1 < nMax && (c = NextByte()) >= 0) {
    lpsz[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  lpsz[n] = 0;
  if (m_bText && n >= 2 && lpsz[n - 1] == '\n' && lpsz[n - 2] == '\r') {
    lpsz[n - 2] = '\n';
    lpsz[n - 1] = 0;
  }
  return n == 0 ? nullptr : lpsz;
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (lpsz == nullptr) AfxThrowInvalidArgException();
  if (!m_bText) {
    Write(lpsz, static_cast<UINT>(strlen(lpsz)));
    return;
  }
  CString text(lpsz);
  text.Replace("\n", "\r\n");
  Write(text.GetString(), static_cast<UINT>(text.GetLength()));
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  UINT fromBuffer = std::min(nCount, m_nBuffered - m_nConsumed);
  memcpy(lpBuf, m_buffer + m_nConsumed, fromBuffer);
  m_nConsumed += fromBuffer;
  if (fromBuffer == nCount) return nCount;
  return fromBuffer + CFile::Read(static_cast<char*>(lpBuf) + fromBuffer, nCount - fromBuffer);
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  DropBuffer();
  CFile::Write(lpBuf, nCount);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  DropBuffer();
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const { return CFile::GetPosition() - (m_nBuffered - m_nConsumed); }

void CStdioFile::Close() {
  m_nBuffered = m_nConsumed = 0;
  CFile::Close();
}

void CStdioFile::Abort() {
  m_nBuffered = m_nConsumed = 0;
  CFile::Abort();
}
