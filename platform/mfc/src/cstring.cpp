/*
 * Implements the MFC string as a byte string on top of std::string. Null C strings pass through
 * OrEmpty and act as empty text, wide text is converted to ANSI on entry, and most positions and
 * counts are clamped to the string instead of failing. Formatting builds a separate result before
 * storing it, and LoadString reads from the module chosen by AfxGetResourceHandle. Pointers from
 * the GetBuffer methods refer to the live storage, so they hold only until the string next
 * changes.
 */
#include <afx.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "utf16.h"

namespace {

const char* OrEmpty(LPCSTR psz) { return psz == nullptr ? "" : psz; }

// strchr also matches the terminator of the set, so a zero byte is ruled out first.
bool InSet(LPCSTR set, char ch) { return ch != 0 && strchr(set, ch) != nullptr; }

// Formats into a new string, so that the string being formatted may be one of the arguments.
std::string FormatToString(LPCSTR format, va_list args) {
  std::string out;
  if (format == nullptr) return out;
  va_list measure;
  // Measuring consumes a va_list, so it runs on a copy and leaves args for the real write.
  va_copy(measure, args);
  int n = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // A formatting error gives a negative count and is treated like an empty result.
  if (n <= 0) return out;
  out.resize(static_cast<size_t>(n));
  // vsnprintf writes the terminator too; std::string keeps room for it past size().
  vsnprintf(out.data(), static_cast<size_t>(n) + 1, format, args);
  return out;
}

// isspace needs a value in the unsigned char range; a plain char above 127 could be negative.
bool IsSpace(char ch) { return isspace(static_cast<unsigned char>(ch)) != 0; }

}  // namespace

CString::CString(LPCSTR psz) : m_str(OrEmpty(psz)) {}

// The length is taken as given, so zero bytes inside it are kept. A null pointer or a length of
// zero or less gives an empty string.
CString::CString(LPCSTR pch, int nLength) {
  if (pch != nullptr && nLength > 0) m_str.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

CString::CString(char ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString::CString(LPCWSTR pwsz) : m_str(lumora::mfc::Utf16ToAnsi(pwsz)) {}

CString::CString(LPCWSTR pwch, int nLength) {
  if (nLength > 0) m_str = lumora::mfc::Utf16ToAnsi(pwch, nLength);
}

CString& CString::operator=(LPCSTR psz) {
  m_str = OrEmpty(psz);
  return *this;
}

CString& CString::operator=(LPCWSTR pwsz) {
  m_str = lumora::mfc::Utf16ToAnsi(pwsz);
  return *this;
}

CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}

// Limits a position to 0 through the length; the length itself is valid and means the end, as
// Insert needs.
int CString::ClampIndex(int i) const { return std::clamp(i, 0, GetLength()); }

char CString::GetAt(int iChar) const {
  // Reading at the length is allowed and gives 0, like the terminator of a C string. SetAt does
  // not accept that index.
  ASSERT(iChar >= 0 && iChar <= GetLength());
  if (iChar < 0 || iChar >= GetLength()) return 0;
  return m_str[static_cast<size_t>(iChar)];
}

void CString::SetAt(int iChar, char ch) {
  ASSERT(iChar >= 0 && iChar < GetLength());
  if (iChar >= 0 && iChar < GetLength()) m_str[static_cast<size_t>(iChar)] = ch;
}

CString CString::Left(int nCount) const {
  return CString(m_str.data(), std::clamp(nCount, 0, GetLength()));
}

// The full length is deliberately too large a count; the other overload cuts it to what remains
// after iFirst.
CString CString::Mid(int iFirst) const { return Mid(iFirst, GetLength()); }

CString CString::Mid(int iFirst, int nCount) const {
  int first = ClampIndex(iFirst);
  // For "hello", Mid(3, 10) starts at 3 and has its count cut from 10 to 2, giving "lo".
  int count = std::clamp(nCount, 0, GetLength() - first);
  return CString(m_str.data() + first, count);
}

CString CString::Right(int nCount) const {
  int count = std::clamp(nCount, 0, GetLength());
  return CString(m_str.data() + GetLength() - count, count);
}

// Keeps the leading run of characters found in the set: "123abc" with "0123456789" gives "123".
CString CString::SpanIncluding(LPCSTR pszCharSet) const {
  return Left(static_cast<int>(strspn(m_str.c_str(), OrEmpty(pszCharSet))));
}

CString CString::SpanExcluding(LPCSTR pszCharSet) const {
  return Left(static_cast<int>(strcspn(m_str.c_str(), OrEmpty(pszCharSet))));
}

// Call repeatedly with the same iStart variable, starting at 0, until it becomes -1. For "a,b" and
// "," the first call returns "a" and sets iStart to 2, the second returns "b" and sets it to 4,
// and the third finds 4 past the end, sets -1 and returns an empty string.
CString CString::Tokenize(LPCSTR pszTokens, int& iStart) const {
  if (iStart < 0 || iStart >= GetLength()) {
    iStart = -1;
    return CString();
  }
  const char* tokens = OrEmpty(pszTokens);
  const char* begin = m_str.c_str() + iStart;
  // Skips a run of leading delimiters, so "a,,b" yields no empty token between the commas.
  begin += strspn(begin, tokens);
  if (*begin == 0) {
    iStart = -1;
    return CString();
  }
  size_t len = strcspn(begin, tokens);
  int offset = static_cast<int>(begin - m_str.c_str());
  // The next search starts one past the delimiter that ended this token.
  iStart = offset + static_cast<int>(len) + 1;
  return CString(begin, static_cast<int>(len));
}

int CString::Find(char ch, int iStart) const {
  if (iStart < 0 || iStart >= GetLength()) return -1;
  size_t at = m_str.find(ch, static_cast<size_t>(iStart));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR pszSub, int iStart) const {
  // Unlike the character search, a start equal to the length is accepted, because an empty
  // substring can match there.
  if (pszSub == nullptr || iStart < 0 || iStart > GetLength()) return -1;
  size_t at = m_str.find(pszSub, static_cast<size_t>(iStart));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  size_t at = m_str.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCSTR pszCharSet) const {
  size_t at = m_str.find_first_of(OrEmpty(pszCharSet));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char chOld, char chNew) {
  int count = 0;
  for (char& c : m_str) {
    if (c == chOld) {
      c = chNew;
      ++count;
    }
  }
  return count;
}

// Builds the result in one left-to-right pass and returns the number of replacements. Replaced
// text is not searched again: "aaa" with "aa" changed to "a" gives "aa" and a count of 1.
int CString::Replace(LPCSTR pszOld, LPCSTR pszNew) {
  size_t oldLen = strlen(OrEmpty(pszOld));
  // An empty search text matches at every position without advancing, so the loop below would not
  // end.
  if (oldLen == 0) return 0;
  std::string replacement = OrEmpty(pszNew);
  std::string result;
  int count = 0;
  size_t from = 0;
  for (size_t at = m_str.find(pszOld); at != std::string::npos; at = m_str.find(pszOld, from)) {
    result.append(m_str, from, at - from);
    result += replacement;
    from = at + oldLen;
    ++count;
  }
  // Copies what follows the last match, or the whole string when nothing matched.
  result.append(m_str, from, std::string::npos);
  m_str = std::move(result);
  return count;
}

int CString::Remove(char chRemove) {
  size_t before = m_str.size();
  // std::remove only moves the kept characters forward; erase then cuts off the leftover tail.
  m_str.erase(std::remove(m_str.begin(), m_str.end(), chRemove), m_str.end());
  return static_cast<int>(before - m_str.size());
}

// A position outside the string is clamped, so a negative index inserts at the front and a large
// one appends. The new length is returned.
int CString::Insert(int iIndex, char ch) {
  m_str.insert(static_cast<size_t>(ClampIndex(iIndex)), 1, ch);
  return GetLength();
}

int CString::Insert(int iIndex, LPCSTR psz) {
  m_str.insert(static_cast<size_t>(ClampIndex(iIndex)), OrEmpty(psz));
  return GetLength();
}

int CString::Delete(int iIndex, int nCount) {
  int first = ClampIndex(iIndex);
  // Limits the count to the characters after first, so deleting past the end removes only the
  // tail.
  int count = std::clamp(nCount, 0, GetLength() - first);
  m_str.erase(static_cast<size_t>(first), static_cast<size_t>(count));
  return GetLength();
}

void CString::Append(LPCSTR psz) { m_str += OrEmpty(psz); }

void CString::Append(LPCSTR psz, int nLength) {
  if (psz != nullptr && nLength > 0) m_str.append(psz, static_cast<size_t>(nLength));
}

void CString::Append(const CString& str) { m_str += str.m_str; }

void CString::AppendChar(char ch) { m_str += ch; }

// Can only shorten; a negative or larger length leaves the string as it is.
void CString::Truncate(int nNewLength) {
  if (nNewLength >= 0 && nNewLength < GetLength()) m_str.resize(static_cast<size_t>(nNewLength));
}

// Trimming the right end first leaves fewer characters to move when the front is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

CString& CString::TrimLeft() {
  auto first = std::find_if(m_str.begin(), m_str.end(), [](char c) { return !IsSpace(c); });
  m_str.erase(m_str.begin(), first);
  return *this;
}

CString& CString::TrimLeft(char chTarget) {
  // When the string holds nothing but chTarget the search gives npos, and erasing npos characters
  // empties it.
  m_str.erase(0, m_str.find_first_not_of(chTarget));
  return *this;
}

CString& CString::TrimLeft(LPCSTR pszTargets) {
  const char* set = OrEmpty(pszTargets);
  auto first = std::find_if(m_str.begin(), m_str.end(), [set](char c) { return !InSet(set, c); });
  m_str.erase(m_str.begin(), first);
  return *this;
}

CString& CString::TrimRight() {
  while (!m_str.empty() && IsSpace(m_str.back())) m_str.pop_back();
  return *this;
}

CString& CString::TrimRight(char chTarget) {
  while (!m_str.empty() && m_str.back() == chTarget) m_str.pop_back();
  return *this;
}

CString& CString::TrimRight(LPCSTR pszTargets) {
  const char* set = OrEmpty(pszTargets);
  while (!m_str.empty() && InSet(set, m_str.back())) m_str.pop_back();
  return *this;
}

// Case mapping touches ASCII letters only, so the bytes of multi-byte text stay intact.
CString& CString::MakeUpper() {
  for (char& c : m_str) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : m_str) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  return *this;
}

int CString::Compare(LPCSTR psz) const { return strcmp(m_str.c_str(), OrEmpty(psz)); }
int CString::CompareNoCase(LPCSTR psz) const { return strcasecmp(m_str.c_str(), OrEmpty(psz)); }
int CString::Collate(LPCSTR psz) const { return strcoll(m_str.c_str(), OrEmpty(psz)); }
int CString::CollateNoCase(LPCSTR psz) const {
  CString a(*this);
  CString b(psz);
  // Lowers two copies, so neither operand changes. Only ASCII letters are folded before the
  // locale's collation order applies.
  return strcoll(a.MakeLower(), b.MakeLower());
}

void CString::Format(LPCSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

void CString::FormatV(LPCSTR pszFormat, va_list args) { m_str = FormatToString(pszFormat, args); }

void CString::AppendFormat(LPCSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  AppendFormatV(pszFormat, args);
  va_end(args);
}

// The text is complete before it is appended, so an argument may point into this same string.
void CString::AppendFormatV(LPCSTR pszFormat, va_list args) { m_str += FormatToString(pszFormat, args); }

LPTSTR CString::GetBuffer() { return m_str.data(); }

LPTSTR CString::GetBuffer(int nMinBufLength) {
  // The buffer keeps the current text; it grows to the asked size so that writes up to
  // nMinBufLength characters plus the terminator stay inside it.
  if (nMinBufLength > GetLength()) m_str.resize(static_cast<size_t>(nMinBufLength));
  return m_str.data();
}

// Sets the length at once, with any added characters zero; a negative length counts as 0.
LPTSTR CString::GetBufferSetLength(int nNewLength) {
  m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)));
  return m_str.data();
}

// Call after writing through a GetBuffer pointer. A negative length measures the text up to its
// first zero byte; otherwise the given length is used. Either way the string cannot grow: "abc"
// written into a buffer of 10 ends with length 3.
void CString::ReleaseBuffer(int nNewLength) {
  size_t len = nNewLength < 0 ? strlen(m_str.c_str()) : static_cast<size_t>(nNewLength);
  m_str.resize(std::min(len, m_str.size()));
}

// Raising a negative length to 0 keeps ReleaseBuffer from reading it as a request to measure.
void CString::ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(std::max(nNewLength, 0)); }

// Reserves capacity only; the text and its length do not change.
void CString::Preallocate(int nLength) {
  if (nLength > 0) m_str.reserve(static_cast<size_t>(nLength));
}

CString& CString::operator+=(const CString& str) {
  m_str += str.m_str;
  return *this;
}

CString& CString::operator+=(LPCSTR psz) {
  m_str += OrEmpty(psz);
  return *this;
}

CString& CString::operator+=(char ch) {
  m_str += ch;
  return *this;
}

// The + operators copy the left operand and append to the copy, so both inputs stay unchanged.
CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, LPCSTR b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(LPCSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

BOOL CString::LoadString(UINT nID) { return LoadString(AfxGetResourceHandle(), nID); }

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID) {
  // LoadStringA cuts the text to the buffer; a result that fills it may have been cut.
  for (int size = 256; size <= 65536; size *= 4) {
    std::string buffer(static_cast<size_t>(size), '\0');
    int n = ::LoadStringA(hInstance, nID, buffer.data(), size);
    if (n <= 0) return FALSE;
    // A result of 255 in a buffer of 256 may be cut, so the load repeats with 1024, and so on up
    // to 65536. The string is assigned only on success, so a failure keeps its old text.
    if (n < size - 1) {
      m_str.assign(buffer.data(), static_cast<size_t>(n));
      return TRUE;
    }
  }
  return FALSE;
}
