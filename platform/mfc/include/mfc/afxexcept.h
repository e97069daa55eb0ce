// MFC exceptions: thrown by pointer, freed by the catcher with Delete().
#pragma once

#include <mfc/afxbase.h>
#include <mfc/afxstr.h>

class CException : public CObject {
 public:
  CException();
  explicit CException(BOOL bAutoDelete);
  ~CException() override;

  // Frees a heap exception; one made on the stack (auto-delete off) is left alone.
  void Delete();

  // Copies the message into the caller's buffer, cut to nMaxError-1 characters and always
  // terminated. FALSE when there is no message.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
  // Headless: the message goes to the debugger output and the result is IDOK.
  virtual int ReportError(UINT nType = 0, UINT nMessageID = 0);

 protected:
  BOOL m_bAutoDelete;
};

// Base of the exceptions that carry a fixed message.
class CSimpleException : public CException {
 public:
  CSimpleException() = default;
  explicit CSimpleException(BOOL bAutoDelete) : CException(bAutoDelete) {}
};

class CMemoryException : public CSimpleException {
 public:
  CMemoryException() = default;
  explicit CMemoryException(BOOL bAutoDelete) : CSimpleException(bAutoDelete) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

class CResourceException : public CSimpleException {
 public:
  CResourceException() = default;
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

class CNotSupportedException : public CSimpleException {
 public:
  CNotSupportedException() = default;
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

class CInvalidArgException : public CSimpleException {
 public:
  CInvalidArgException() = default;
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

// An exception that carries a text chosen by the thrower (check messages of file readers).
// The text is kept byte for byte, so UTF-8 Japanese messages come back unchanged.
class CStringException : public CSimpleException {
 public:
  explicit CStringException(LPCTSTR lpszText);
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
  const CString& GetText() const { return m_strText; }

  CString m_strText;
};

class CFileException : public CException {
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };

  explicit CFileException(int cause = CFileException::none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr);

  // Builds the message from the cause and the file name, as MFC's string table words it.
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

  // Win32 error code (ERROR_*) to cause.
  static int PASCAL OsErrorToException(LONG lOsError);
  // C runtime errno to cause.
  static int PASCAL ErrnoToException(int nErrno);
  [[noreturn]] static void PASCAL ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
  [[noreturn]] static void PASCAL ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowResourceException();
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AFXAPI AfxThrowStringException(LPCTSTR lpszText);

// MFC's TRY/CATCH macros map onto C++ exceptions of pointer type.
#define TRY try
#define CATCH(class_name, e) catch (class_name * e)
#define AND_CATCH(class_name, e) catch (class_name * e)
#define END_CATCH
#define CATCH_ALL(e) catch (CException * e)
#define AND_CATCH_ALL(e) catch (CException * e)
#define END_CATCH_ALL
#define THROW(e) throw e
#define THROW_LAST() throw
