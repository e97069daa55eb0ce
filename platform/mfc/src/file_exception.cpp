#include <afx.h>

#include <cerrno>

#include "error_message.h"

namespace {

// Message per cause; %s is the file name, as MFC's texts name the file.
const char* MessageFormat(int cause) {
  switch (cause) {
    case CFileException::none: return "No error occurred.";
    case CFileException::fileNotFound: return "%s was not found.";
    case CFileException::badPath: return "%s contains an invalid path.";
    case CFileException::tooManyOpenFiles: return "%s could not be opened because there are too many open files.";
    case CFileException::accessDenied: return "Access to %s was denied.";
    case CFileException::invalidFile: return "An invalid file handle was associated with %s.";
    case CFileException::removeCurrentDir: return "%s could not be removed because it is the current directory.";
    case CFileException::directoryFull: return "%s could not be created because the directory is full.";
    case CFileException::badSeek: return "Seek failed on %s.";
    case CFileException::hardIO: return "A hardware I/O error was reported while accessing %s.";
    case CFileException::sharingViolation: return "A sharing violation occurred while accessing %s.";
    case CFileException::lockViolation: return "A locking violation occurred while accessing %s.";
    case CFileException::diskFull: return "Disk full while accessing %s.";
    case CFileException::endOfFile: return "An attempt was made to access %s past its end.";
    default: return "An unexpected file error occurred while accessing %s.";
  }
}

struct CodeCause {
  LONG code;
  int cause;
};

// Win32 error codes as CreateFile, ReadFile and SetFilePointer report them.
constexpr CodeCause kOsErrors[] = {
    {2, CFileException::fileNotFound},        // ERROR_FILE_NOT_FOUND
    {3, CFileException::badPath},             // ERROR_PATH_NOT_FOUND
    {4, CFileException::tooManyOpenFiles},    // ERROR_TOO_MANY_OPEN_FILES
    {5, CFileException::accessDenied},        // ERROR_ACCESS_DENIED
    {6, CFileException::invalidFile},         // ERROR_INVALID_HANDLE
    {15, CFileException::badPath},            // ERROR_INVALID_DRIVE
    {16, CFileException::removeCurrentDir},   // ERROR_CURRENT_DIRECTORY
    {17, CFileException::badPath},            // ERROR_NOT_SAME_DEVICE
    {18, CFileException::fileNotFound},       // ERROR_NO_MORE_FILES
    {19, CFileException::accessDenied},       // ERROR_WRITE_PROTECT
    {23, CFileException::hardIO},             // ERROR_CRC
    {25, CFileException::badSeek},            // ERROR_SEEK
    {29, CFileException::hardIO},             // ERROR_WRITE_FAULT
    {30, CFileException::hardIO},             // ERROR_READ_FAULT
    {31, CFileException::hardIO},             // ERROR_GEN_FAILURE
    {32, CFileException::sharingViolation},   // ERROR_SHARING_VIOLATION
    {33, CFileException::lockViolation},      // ERROR_LOCK_VIOLATION
    {36, CFileException::tooManyOpenFiles},   // ERROR_SHARING_BUFFER_EXCEEDED
    {38, CFileException::endOfFile},          // ERROR_HANDLE_EOF
    {39, CFileException::diskFull},           // ERROR_HANDLE_DISK_FULL
    {53, CFileException::badPath},            // ERROR_BAD_NETPATH
    {80, CFileException::accessDenied},       // ERROR_FILE_EXISTS
    {82, CFileException::directoryFull},      // ERROR_CANNOT_MAKE
    {87, CFileException::badPath},            // ERROR_INVALID_PARAMETER
    {112, CFileException::diskFull},          // ERROR_DISK_FULL
    {123, CFileException::badPath},           // ERROR_INVALID_NAME
    {131, CFileException::badSeek},           // ERROR_NEGATIVE_SEEK
    {132, CFileException::badSeek},           // ERROR_SEEK_ON_DEVICE
    {145, CFileException::accessDenied},      // ERROR_DIR_NOT_EMPTY
    {161, CFileException::badPath},           // ERROR_BAD_PATHNAME
    {183, CFileException::accessDenied},      // ERROR_ALREADY_EXISTS
    {206, CFileException::badPath},           // ERROR_FILENAME_EXCED_RANGE
    {267, CFileException::badPath},           // ERROR_DIRECTORY
};

constexpr CodeCause kErrnos[] = {
    {ENOENT, CFileException::fileNotFound},     {ENOTDIR, CFileException::badPath},
    {ENAMETOOLONG, CFileException::badPath},    {ELOOP, CFileException::badPath},
    {EINVAL, CFileException::badPath},          {EMFILE, CFileException::tooManyOpenFiles},
    {ENFILE, CFileException::tooManyOpenFiles}, {EACCES, CFileException::accessDenied},
    {EPERM, CFileException::accessDenied},      {EROFS, CFileException::accessDenied},
    {EISDIR, CFileException::accessDenied},     {EEXIST, CFileException::accessDenied},
    {EBADF, CFileException::invalidFile},       {ETXTBSY, CFileException::sharingViolation},
    {EBUSY, CFileException::sharingViolation},  {EDEADLK, CFileException::lockViolation},
    {ENOLCK, CFileException::lockViolation},    {ENOSPC, CFileException::diskFull},
    {EDQUOT, CFileException::diskFull},         {ESPIPE, CFileException::badSeek},
    {EOVERFLOW, CFileException::badSeek},       {EIO, CFileException::hardIO},
};

template <size_t N>
int Lookup(const CodeCause (&table)[N], LONG code) {
  for (const CodeCause& entry : table) {
    if (entry.code == code) return entry.cause;
  }
  return CFileException::genericException;
}

}  // namespace

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  CString text;
  text.Format(MessageFormat(m_cause), m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString());
  return lumora::mfc::CopyErrorMessage(text, lpszError, nMaxError, pnHelpContext, static_cast<UINT>(m_cause));
}

int PASCAL CFileException::OsErrorToException(LONG lOsError) {
  if (lOsError == 0) return none;
  return Lookup(kOsErrors, lOsError);
}

int PASCAL CFileException::ErrnoToException(int nErrno) {
  if (nErrno == 0) return none;
  return Lookup(kErrnos, nErrno);
}

void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  throw new CFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
