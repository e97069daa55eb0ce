// The GDI wrappers: CGdiObject and its kinds, and CDC. A wrapper owns its handle (the
// destructor deletes it) unless the handle was only looked up with FromHandle, which gives a
// temporary wrapper that never deletes anything, as MFC's temporary maps do.
#pragma once

#include <mfc/afxbase.h>
#include <mfc/afxgeom.h>
#include <mfc/afxstr.h>

#include <wingdi.h>

// Declared ahead because CFont and CBitmap take CDC pointers before the class is defined below.
class CDC;

// Holds the one handle that all the kinds below share. They add only typed creation, lookup and
// conversion, so ownership is settled here, by Attach, Detach and DeleteObject.
class CGdiObject : public CObject {
 public:
  CGdiObject() = default;
  // A copy would hold the same handle, and both destructors would then delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  ~CGdiObject() override;

  static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
  BOOL Attach(HGDIOBJ hObject);
  // Gives the handle up to the caller, who must delete it from then on; the wrapper's destructor
  // no longer does.
  HGDIOBJ Detach();
  // The object must not be selected into a device context at this point; select the previous one
  // back first.
  BOOL DeleteObject();
  BOOL CreateStockObject(int nIndex);
  // Only reports whether a handle is held; GDI is not called.
  BOOL UnrealizeObject() { return m_hObject != nullptr; }

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // Lets a wrapper be passed straight to Win32 calls. Ownership does not move, so the handle is
  // good only as long as the wrapper keeps it.
  operator HGDIOBJ() const { return m_hObject; }  // NOLINT
  // The :: is needed: inside the class the plain name would find this member instead of the Win32
  // function.
  int GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }
  UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }

  HGDIOBJ m_hObject = nullptr;
};

class CFont : public CGdiObject {
 public:
  // Each kind has its own FromHandle, hiding the base's, so that the result has the right type
  // without a cast by the caller.
  static CFont* PASCAL FromHandle(HFONT hFont);
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT

  BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
  // nPointSize in tenths of a point, for pDC's resolution (the screen's when null):
  // lfHeight = -MulDiv(LOGPIXELSY, nPointSize, 720).
  BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
  // As in MFC, lfHeight is taken in tenths of a point here: 90 at 96 dots per inch gives 96 * 90 /
  // 720 = 12, so the font is made with height -12.
  BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);
  // Returns the number of bytes stored, 0 on failure, so the result serves as a success test as
  // well.
  int GetLogFont(LOGFONT* pLogFont) { return GetObject(sizeof(LOGFONT), pLogFont); }
};

class CBitmap : public CGdiObject {
 public:
  static CBitmap* PASCAL FromHandle(HBITMAP hBitmap);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }  // NOLINT

  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
  BOOL CreateBitmapIndirect(LPBITMAP lpBitmap);
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  int GetBitmap(BITMAP* pBitMap) { return GetObject(sizeof(BITMAP), pBitMap); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // Throws a CResourceException when the brush cannot be made.
  explicit CBrush(COLORREF crColor);
  static CBrush* PASCAL FromHandle(HBRUSH hBrush);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT

  // The new handle goes straight to Attach, which makes this wrapper its owner; the result is
  // Attach's.
  BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
  BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
  int GetLogBrush(LOGBRUSH* pLogBrush) { return GetObject(sizeof(LOGBRUSH), pLogBrush); }
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int nPenStyle, int nWidth, COLORREF crColor);
  static CPen* PASCAL FromHandle(HPEN hPen);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }  // NOLINT

  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
  int GetLogPen(LOGPEN* pLogPen) { return GetObject(sizeof(LOGPEN), pLogPen); }
};

// A thin layer over a device context handle. Colours, modes and selected objects live in the
// device context and not in this object, so two wrappers around one HDC see each other's changes.
class CDC : public CObject {
 public:
  CDC() = default;
  // Two wrappers holding one device context would both delete it.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  // Deletes the DC it holds (memory DCs; use ReleaseDC for GetDC's).
  ~CDC() override;

  static CDC* PASCAL FromHandle(HDC hDC);
  BOOL Attach(HDC hDC);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* pDC);
  BOOL DeleteDC();
  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }  // NOLINT

  int SaveDC() { return ::SaveDC(m_hDC); }
  // Takes a value returned by SaveDC and also discards the saves made after it: with nested saves
  // that returned 1 and 2, RestoreDC(1) undoes both. -1 stands for the latest save.
  BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
  int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

  // The previous object comes back as a temporary wrapper (or its permanent one).
  CGdiObject* SelectStockObject(int nIndex);
  // Keep the returned object and select it back before the new one is destroyed, since GDI objects
  // must not be deleted while selected. The overloads below do the same with typed results.
  CGdiObject* SelectObject(CGdiObject* pObject);
  CFont* SelectObject(CFont* pFont);
  CBitmap* SelectObject(CBitmap* pBitmap);
  CBrush* SelectObject(CBrush* pBrush);
  CPen* SelectObject(CPen* pPen);
  // Works on raw handles and makes no wrapper, so the previous object comes back as a plain
  // handle.
  HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;
  CBrush* GetCurrentBrush() const;
  CPen* GetCurrentPen() const;

  // Like the other setters in this group it returns the previous setting, which the caller can
  // pass back later to undo the change.
  COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
  UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
  int SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
  int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
  int GetMapMode() const { return ::GetMapMode(m_hDC); }

  BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOut(m_hDC, x, y, lpszString, nCount); }
  // Passes the string's stored length, so the text is not measured again and does not end at an
  // embedded null character.
  BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths) {
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
  }
  // lpRect is not const because DT_CALCRECT makes the call write the measured size into it instead
  // of drawing.
  int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
  }
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return DrawText(str, str.GetLength(), lpRect, nFormat);
  }
  CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
  // The size depends on the font selected at the time, so select the font before measuring.
  CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
  BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hDC, lpMetrics); }
  int GetTextFace(int nCount, LPTSTR lpszFacename) const { return ::GetTextFace(m_hDC, nCount, lpszFacename); }

  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, DWORD dwRop);
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }
  // A null pBrush is turned into a null handle rather than dereferenced. The cast stands outside
  // the choice because m_hObject has the general handle type.
  void FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush != nullptr ? pBrush->m_hObject : nullptr)); }
  // As in MFC, this leaves the background colour set to clr.
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }

  // The handle that the inline methods above pass to GDI, for drawing and for queries alike.
  HDC m_hDC = nullptr;
  // A second handle beside m_hDC; inline queries such as GetDeviceCaps and GetTextMetrics do not
  // go through it.
  HDC m_hAttribDC = nullptr;
};
