/*
 * Wraps a GDI device context handle in a CDC object and forwards drawing calls to the Win32
 * functions. Attach and Detach keep the handle and the permanent handle map in step, which lets
 * FromHandle return the same CDC for a handle it owns. Selection methods hand the previous GDI
 * object back as a wrapper so that callers can restore it.
 */
#include <afxwin.h>

#include "handle_maps.h"

using lumora::mfc::AddPermanent;
using lumora::mfc::FindPermanent;
using lumora::mfc::RemovePermanent;

namespace {

HDC HandleOf(const CDC* dc) { return dc != nullptr ? dc->m_hDC : nullptr; }

// The cast is unchecked, so T must match the kind of object the handle refers to. GDI keeps one
// current object per kind, so selecting a font gives back the former font.
template <class T>
T* Previous(HGDIOBJ old) {
  return static_cast<T*>(CGdiObject::FromHandle(old));
}

}  // namespace

CDC::~CDC() {
  // Detach takes this object out of the handle map before the DC is destroyed, so a lookup cannot
  // find a dying wrapper.
  if (m_hDC != nullptr) ::DeleteDC(Detach());
}

CDC* PASCAL CDC::FromHandle(HDC hDC) {
  if (hDC == nullptr) return nullptr;
  // A map entry that is not a CDC casts to null and falls through to a temporary wrapper.
  if (auto* permanent = dynamic_cast<CDC*>(FindPermanent(hDC))) return permanent;
  return lumora::mfc::TemporaryDC(hDC);
}

BOOL CDC::Attach(HDC hDC) {
  if (hDC == nullptr) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  AddPermanent(hDC, this);
  return TRUE;
}

// Gives up ownership: the caller must release the returned handle. Null means that nothing was
// attached.
HDC CDC::Detach() {
  HDC handle = m_hDC;
  if (handle != nullptr) RemovePermanent(handle, this);
  m_hDC = m_hAttribDC = nullptr;
  return handle;
}

// A null pDC asks GDI for a memory DC compatible with the screen. If creation fails, Attach
// receives null and returns FALSE.
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(HandleOf(pDC))); }

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  return ::DeleteDC(Detach());
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  // A null object leaves the current selection unchanged.
  if (pObject == nullptr) return nullptr;
  return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

CFont* CDC::SelectObject(CFont* pFont) { return Previous<CFont>(SelectObject(pFont != nullptr ? pFont->m_hObject : nullptr)); }

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return Previous<CBitmap>(SelectObject(pBitmap != nullptr ? pBitmap->m_hObject : nullptr));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
  return Previous<CBrush>(SelectObject(pBrush != nullptr ? pBrush->m_hObject : nullptr));
}

CPen* CDC::SelectObject(CPen* pPen) { return Previous<CPen>(SelectObject(pPen != nullptr ? pPen->m_hObject : nullptr)); }

CFont* CDC::GetCurrentFont() const { return Previous<CFont>(::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return Previous<CBitmap>(::GetCurrentObject(m_hDC, OBJ_BITMAP)); }
CBrush* CDC::GetCurrentBrush() const { return Previous<CBrush>(::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CPen* CDC::GetCurrentPen() const { return Previous<CPen>(::GetCurrentObject(m_hDC, OBJ_PEN)); }

CPoint CDC::SetBrushOrg(int x, int y) {
  // Preset to zero, so a failed call returns the origin (0, 0).
  POINT old{0, 0};
  ::SetBrushOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
  SIZE size{0, 0};
  ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &size);
  return CSize(size);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, HandleOf(pSrcDC), xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
  return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, HandleOf(pSrcDC), xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}

// An opaque ExtTextOut without text paints the rectangle in the background colour, so no brush has
// to be created. The DC keeps clr as its background colour afterwards.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  ::SetBkColor(m_hDC, clr);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // Turns a size into edges: x 10, y 20, cx 30, cy 40 becomes left 10, top 20, right 40, bottom
  // 60.
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, clr);
}
