// CFile and CStdioFile over the Win32 file handles of the platform, so that drive-letter paths
// are mapped and m_hFile is a handle the rest of the Win32 API accepts.
#pragma once

#include <mfc/afxbase.h>
#include <mfc/afxexcept.h>
#include <mfc/afxstr.h>

class CFile : public CObject {
 public:
  enum OpenFlags {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

  static const HANDLE hFileNull;

  CFile();
  explicit CFile(HANDLE hFile);
  // Opens or throws a CFileException*.
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  // Closes a file it opened; errors are swallowed, as a destructor must not throw.
  ~CFile() override;

  // FALSE on failure, with the cause, the system error and the name in *pError when given.
  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  // The number of bytes read; 0 at the end of the file.
  virtual UINT Read(void* lpBuf, UINT nCount);
  // Writes all bytes or throws (diskFull for a short write).
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetLength() const;
  // Moves the end of the file; the position ends up at the new length.
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual ULONGLONG GetPosition() const;
  virtual void Flush();
  virtual void Close();
  // Closes without reporting errors.
  virtual void Abort();

  virtual CString GetFilePath() const { return m_strFileName; }
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  virtual void SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

  static void PASCAL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
  static void PASCAL Remove(LPCTSTR lpszFileName);

  operator HANDLE() const { return m_hFile; }  // NOLINT: implicit as in MFC

  HANDLE m_hFile;

 protected:
  [[noreturn]] void ThrowLastError() const;

  BOOL m_bCloseOnDelete;
  CString m_strFileName;
};

// Line-oriented access. In text mode a written "\n" becomes "\r\n" and a read "\r\n" comes
// back as "\n", as the Windows C runtime translates.
class CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  // One line into the string without its line break; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);
  // At most nMax-1 characters up to and including the line break; nullptr at the end.
  virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  virtual void WriteString(LPCTSTR lpsz);

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  void Close() override;
  void Abort() override;

 private:
  // Reads the next byte through the look-ahead buffer; -1 at the end.
  int NextByte();
  bool FillBuffer();
  void DropBuffer();

  bool m_bText = false;
  char m_buffer[4096];
  UINT m_nBuffered = 0;
  UINT m_nConsumed = 0;
};
