// MFC's ready-made collections: arrays, lists and maps of pointers, strings and numbers.
#pragma once

#include <mfc/afxbase.h>
#include <mfc/afxstr.h>
#include <mfc/carray.h>
#include <mfc/clist.h>
#include <mfc/cmap.h>

// Names ready-made element and key types for the CArray, CList and CMap templates, which do all
// the work; the pointer collections hold raw pointers, whose destruction alone does not free the
// objects behind them.
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};
class CStringArray : public CArray<CString, LPCTSTR> {
 public:
  using CArray<CString, LPCTSTR>::Add;
  // Declaring Add here would hide the base's, hence the using line above. The qualified call
  // passes the text as LPCTSTR to the base version.
  INT_PTR Add(const CString& newElement) { return CArray<CString, LPCTSTR>::Add(newElement.GetString()); }
};
class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};

class CPtrList : public CList<void*, void*> {
 public:
  // Constructors are not inherited by themselves, so each list passes its block size on.
  explicit CPtrList(INT_PTR nBlockSize = 10) : CList<void*, void*>(nBlockSize) {}
};
class CObList : public CList<CObject*, CObject*> {
 public:
  explicit CObList(INT_PTR nBlockSize = 10) : CList<CObject*, CObject*>(nBlockSize) {}
};
class CStringList : public CList<CString, const CString&> {
 public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CList<CString, const CString&>(nBlockSize) {}
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};
// Keys are held as CString but passed as LPCTSTR.
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {};
class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {};
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {};
