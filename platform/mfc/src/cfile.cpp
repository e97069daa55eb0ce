/*
 * Implements file access on Win32 handles, reporting most failures as thrown CFileException
 * objects. Open translates the MFC flag word into CreateFileA arguments through the helpers, then
 * records the handle and the full path. Reading, writing and seeking work on that handle and its
 * single file position. Close and Abort both return the object to its unopened state, but only
 * Close reports an error.
 */
#include <afx.h>

#include <algorithm>

namespace {

DWORD DesiredAccess(UINT flags) {
  switch (flags & 0x3) {
    case CFile::modeWrite: return GENERIC_WRITE;
    case CFile::modeReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

// The sharing choice is a number held in a bit field, so the masked value is compared as a whole
// and not tested bit by bit.
DWORD ShareMode(UINT flags) {
  switch (flags & 0x70) {
    case CFile::shareDenyWrite: return FILE_SHARE_READ;
    case CFile::shareDenyRead: return FILE_SHARE_WRITE;
    case CFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return 0;  // shareCompat and shareExclusive
  }
}

DWORD CreationDisposition(UINT flags) {
  if ((flags & CFile::modeCreate) == 0) return OPEN_EXISTING;
  // With modeCreate alone an existing file is emptied; adding modeNoTruncate keeps its contents
  // and creates the file only if it is absent.
  return (flags & CFile::modeNoTruncate) != 0 ? OPEN_ALWAYS : CREATE_ALWAYS;
}

DWORD FlagsAndAttributes(UINT flags) {
  DWORD result = FILE_ATTRIBUTE_NORMAL;
  if (flags & CFile::osNoBuffer) result |= FILE_FLAG_NO_BUFFERING;
  if (flags & CFile::osWriteThrough) result |= FILE_FLAG_WRITE_THROUGH;
  if (flags & CFile::osRandomAccess) result |= FILE_FLAG_RANDOM_ACCESS;
  if (flags & CFile::osSequentialScan) result |= FILE_FLAG_SEQUENTIAL_SCAN;
  return result;
}

// The path as MFC keeps it: made absolute, in its Windows form for drive paths.
CString FullPath(LPCTSTR name) {
  char full[MAX_PATH * 4];
  DWORD n = GetFullPathNameA(name, sizeof full, full, nullptr);
  // For a buffer that is too small the function returns the size needed, so a large n means
  // nothing usable was written. The name is then kept as given.
  if (n == 0 || n >= sizeof full) return CString(name);
  return CString(full, static_cast<int>(n));
}

}  // namespace

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// The handle is borrowed as far as the destructor goes, which leaves it open. An explicit Close or
// Abort still closes it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile() {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error)) {
    // The details are copied to a heap object because the local one ends with this constructor.
    // The delegated constructor has already finished, so the destructor runs during the throw and
    // finds no handle to close.
    throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
  }
}

CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) CloseHandle(m_hFile);
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // Reopening drops the previous file first, even if the new open then fails.
  if (m_hFile != hFileNull) Abort();
  HANDLE handle = hFileNull;
  if (lpszFileName != nullptr && *lpszFileName != 0) {
    handle = CreateFileA(lpszFileName, DesiredAccess(nOpenFlags), ShareMode(nOpenFlags), nullptr,
                         CreationDisposition(nOpenFlags), FlagsAndAttributes(nOpenFlags), nullptr);
  } else {
    SetLastError(ERROR_PATH_NOT_FOUND);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    if (pError != nullptr) {
      // The error code is read before the other fields are set, since later calls could overwrite
      // it.
      pError->m_lOsError = static_cast<LONG>(GetLastError());
      pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  }
  m_hFile = handle;
  m_bCloseOnDelete = TRUE;
  m_strFileName = FullPath(lpszFileName);
  return TRUE;
}

void CFile::ThrowLastError() const {
  CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

// May return fewer bytes than asked, and returns 0 at the end of the file. Only a failing ReadFile
// throws.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  DWORD read = 0;
  if (!ReadFile(m_hFile, lpBuf, nCount, &read, nullptr)) ThrowLastError();
  return read;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  DWORD written = 0;
  if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr)) ThrowLastError();
  // A write that succeeds but stores fewer bytes is reported as a full disk, with -1 because there
  // is no system error code.
  if (written != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  LARGE_INTEGER distance;
  distance.QuadPart = lOff;
  LARGE_INTEGER position;
  position.QuadPart = 0;
  if (nFrom > end || !SetFilePointerEx(m_hFile, distance, &position, nFrom)) {
    // An invalid origin never reaches SetFilePointerEx, so the error code that ThrowLastError
    // reads has to be set by hand.
    if (nFrom > end) SetLastError(ERROR_INVALID_PARAMETER);
    ThrowLastError();
  }
  return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const {
  LARGE_INTEGER size;
  size.QuadPart = 0;
  if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError();
  return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  // SetEndOfFile cuts or extends at the current position, so the seek must come first. The
  // position stays at the new end.
  Seek(static_cast<LONGLONG>(dwNewLen), begin);
  if (!SetEndOfFile(m_hFile)) ThrowLastError();
}

ULONGLONG CFile::GetPosition() const {
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  LARGE_INTEGER position;
  position.QuadPart = 0;
  // Moving by zero from the current position reports it without changing it.
  if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT)) ThrowLastError();
  return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::Flush() {
  if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile)) ThrowLastError();
}

void CFile::Close() {
  BOOL closed = TRUE;
  if (m_hFile != hFileNull) closed = CloseHandle(m_hFile);
  // The handle is cleared before any throw so the destructor does not close it twice. The name is
  // emptied only afterwards, because ThrowLastError puts it into the exception.
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  if (!closed) ThrowLastError();
  m_strFileName.Empty();
}

void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

CString CFile::GetFileName() const {
  // ReverseFind gives -1 when a separator is absent, so a bare name yields Mid(0), the whole
  // string.
  int last = std::max(m_strFileName.ReverseFind('\\'), m_strFileName.ReverseFind('/'));
  return m_strFileName.Mid(last + 1);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".profile" gives an empty title.
  return dot < 0 ? name : name.Left(dot);
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (!MoveFileA(lpszOldName, lpszNewName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName) {
  if (!DeleteFileA(lpszFileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}
