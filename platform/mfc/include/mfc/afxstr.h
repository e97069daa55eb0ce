// CString: MFC's ANSI string, with value semantics over std::string. The characters are
// bytes; text in the platform's ANSI code page (UTF-8) passes through unchanged.
#pragma once

#include <mfc/afxbase.h>

#include <string>

class CString {
 public:
  CString() = default;
  CString(const CString& other) = default;
  CString(CString&& other) noexcept = default;
  CString(LPCSTR psz);  // NOLINT: implicit as in MFC; a null pointer makes an empty string
  CString(LPCSTR pch, int nLength);
  CString(const unsigned char* psz);  // NOLINT
  explicit CString(char ch, int nRepeat = 1);
  CString(LPCWSTR pwsz);  // NOLINT: converted from UTF-16 to the ANSI (UTF-8) code page
  CString(LPCWSTR pwch, int nLength);
  ~CString() = default;

  CString& operator=(const CString& other) = default;
  CString& operator=(CString&& other) noexcept = default;
  CString& operator=(LPCSTR psz);
  CString& operator=(LPCWSTR pwsz);
  CString& operator=(char ch);

  // Size and access.
  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  char GetAt(int iChar) const;
  void SetAt(int iChar, char ch);
  char operator[](int iChar) const { return GetAt(iChar); }
  LPCTSTR GetString() const { return m_str.c_str(); }
  operator LPCTSTR() const { return m_str.c_str(); }  // NOLINT: MFC converts implicitly

  // Extraction; counts beyond the ends are clamped as MFC does.
  CString Left(int nCount) const;
  CString Mid(int iFirst) const;
  CString Mid(int iFirst, int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(LPCSTR pszCharSet) const;
  CString SpanExcluding(LPCSTR pszCharSet) const;
  // Next token after iStart; iStart becomes -1 (and the result empty) when none is left.
  CString Tokenize(LPCSTR pszTokens, int& iStart) const;

  // Searching: zero-based index or -1.
  int Find(char ch, int iStart = 0) const;
  int Find(LPCSTR pszSub, int iStart = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR pszCharSet) const;

  // Editing; the counts returned are those MFC returns.
  int Replace(char chOld, char chNew);
  int Replace(LPCSTR pszOld, LPCSTR pszNew);
  int Remove(char chRemove);
  int Insert(int iIndex, char ch);
  int Insert(int iIndex, LPCSTR psz);
  int Delete(int iIndex, int nCount = 1);
  void Append(LPCSTR psz);
  void Append(LPCSTR psz, int nLength);
  void Append(const CString& str);
  void AppendChar(char ch);
  void Truncate(int nNewLength);

  CString& Trim();
  CString& Trim(char chTarget);
  CString& Trim(LPCSTR pszTargets);
  CString& TrimLeft();
  CString& TrimLeft(char chTarget);
  CString& TrimLeft(LPCSTR pszTargets);
  CString& TrimRight();
  CString& TrimRight(char chTarget);
  CString& TrimRight(LPCSTR pszTargets);

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  // Comparison: <0, 0, >0 as strcmp.
  int Compare(LPCSTR psz) const;
  int CompareNoCase(LPCSTR psz) const;
  int Collate(LPCSTR psz) const;
  int CollateNoCase(LPCSTR psz) const;

  // printf formatting with the C library's formats, as everywhere on this platform (wincrt.h):
  // 64-bit values take PRId64 or %lld, not %I64d. The compiler checks the arguments, which
  // also catches a CString passed without (LPCTSTR).
  void Format(LPCSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(LPCSTR pszFormat, va_list args) __attribute__((format(printf, 2, 0)));
  void AppendFormat(LPCSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormatV(LPCSTR pszFormat, va_list args) __attribute__((format(printf, 2, 0)));

  // Direct buffer access. GetBuffer(n) gives room for at least n characters plus the
  // terminator; ReleaseBuffer(-1) takes the length up to the first NUL.
  LPTSTR GetBuffer();
  LPTSTR GetBuffer(int nMinBufLength);
  LPTSTR GetBufferSetLength(int nNewLength);
  void ReleaseBuffer(int nNewLength = -1);
  void ReleaseBufferSetLength(int nNewLength);
  LPTSTR LockBuffer() { return m_str.data(); }
  void UnlockBuffer() {}
  void FreeExtra() { m_str.shrink_to_fit(); }
  int GetAllocLength() const { return static_cast<int>(m_str.capacity()); }
  void Preallocate(int nLength);

  // Loads a string of the resource module's string table (AfxGetResourceHandle); FALSE when
  // there is none. (LoadString is a macro for LoadStringA, as in the Windows headers.)
  BOOL LoadString(UINT nID);
  BOOL LoadString(HINSTANCE hInstance, UINT nID);

  CString& operator+=(const CString& str);
  CString& operator+=(LPCSTR psz);
  CString& operator+=(char ch);

 private:
  int ClampIndex(int i) const;

  std::string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCSTR b);
CString operator+(LPCSTR a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
inline bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
inline bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
inline bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
inline bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }

typedef CString CStringA;
