// CPoint, CSize and CRect: the Win32 POINT, SIZE and RECT with MFC's helpers.
#pragma once

#include <wingdi.h>

#include <utility>

// Does integer geometry directly on the Win32 structs: the three classes derive from them and add
// no data members, so a CRect can go straight to a Win32 call. Compound operators and methods such
// as Offset change the object, while the binary operators return a new value. Points and sizes
// convert into each other implicitly. CRect does simple arithmetic itself and hands the rest to
// global Win32 functions; the leading :: keeps such a call from finding the member of the same
// name. A rectangle with swapped edges should go through NormalizeRect before it is measured or
// tested.
class CSize : public tagSIZE {
 public:
  CSize() noexcept : tagSIZE{0, 0} {}
  CSize(int initCX, int initCY) noexcept : tagSIZE{initCX, initCY} {}
  CSize(SIZE initSize) noexcept : tagSIZE(initSize) {}  // NOLINT
  CSize(POINT initPt) noexcept : tagSIZE{initPt.x, initPt.y} {}  // NOLINT

  bool operator==(SIZE s) const noexcept { return cx == s.cx && cy == s.cy; }
  bool operator!=(SIZE s) const noexcept { return !(*this == s); }
  void operator+=(SIZE s) noexcept { cx += s.cx, cy += s.cy; }
  void operator-=(SIZE s) noexcept { cx -= s.cx, cy -= s.cy; }
  CSize operator+(SIZE s) const noexcept { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const noexcept { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const noexcept { return CSize(-cx, -cy); }
};

class CPoint : public tagPOINT {
 public:
  CPoint() noexcept : tagPOINT{0, 0} {}
  CPoint(int initX, int initY) noexcept : tagPOINT{initX, initY} {}
  CPoint(POINT initPt) noexcept : tagPOINT(initPt) {}  // NOLINT
  CPoint(SIZE initSize) noexcept : tagPOINT{initSize.cx, initSize.cy} {}  // NOLINT

  void Offset(int xOffset, int yOffset) noexcept { x += xOffset, y += yOffset; }
  void Offset(POINT point) noexcept { Offset(point.x, point.y); }
  void Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }
  void SetPoint(int X, int Y) noexcept { x = X, y = Y; }
  bool operator==(POINT p) const noexcept { return x == p.x && y == p.y; }
  bool operator!=(POINT p) const noexcept { return !(*this == p); }
  void operator+=(SIZE s) noexcept { Offset(s); }
  void operator-=(SIZE s) noexcept { Offset(-s.cx, -s.cy); }
  void operator+=(POINT p) noexcept { Offset(p); }
  void operator-=(POINT p) noexcept { Offset(-p.x, -p.y); }
  CPoint operator+(SIZE s) const noexcept { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const noexcept { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator+(POINT p) const noexcept { return CPoint(x + p.x, y + p.y); }
  // The distance between two points is a size, not a point: (10,20) - (4,5) gives CSize(6,15).
  // Subtracting a SIZE instead gives a moved point.
  CSize operator-(POINT p) const noexcept { return CSize(x - p.x, y - p.y); }
  CPoint operator-() const noexcept { return CPoint(-x, -y); }
};

class CRect : public tagRECT {
 public:
  CRect() noexcept : tagRECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) noexcept : tagRECT{l, t, r, b} {}
  CRect(const RECT& srcRect) noexcept : tagRECT(srcRect) {}  // NOLINT
  // Dereferences the pointer at once, so it must not be null.
  CRect(LPCRECT lpSrcRect) noexcept : tagRECT(*lpSrcRect) {}  // NOLINT
  // Right and bottom are derived from the size: point (10,20) with size (30,40) gives the edges
  // 10, 20, 40, 60.
  CRect(POINT point, SIZE size) noexcept : tagRECT{point.x, point.y, point.x + size.cx, point.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) noexcept : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  // Negative while left is greater than right; NormalizeRect makes it non-negative.
  int Width() const noexcept { return right - left; }
  int Height() const noexcept { return bottom - top; }
  CSize Size() const noexcept { return CSize(Width(), Height()); }
  // Views left and top as the x and y of a CPoint. This relies on RECT storing left, top, right,
  // bottom in that order and on CPoint having no members beyond POINT's. Writing through the
  // reference moves this corner only, so the size changes.
  CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() noexcept { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const noexcept { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }

  operator LPRECT() noexcept { return this; }  // NOLINT
  operator LPCRECT() const noexcept { return this; }  // NOLINT

  BOOL IsRectEmpty() const noexcept { return ::IsRectEmpty(this); }
  // Stricter than IsRectEmpty, which is also true when the width or height is zero or negative:
  // (5,5,5,9) is empty but not null.
  BOOL IsRectNull() const noexcept { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  // Left and top edges count as inside, right and bottom do not: (0,0,10,10) contains (9,9) but
  // not (10,10).
  BOOL PtInRect(POINT point) const noexcept { return ::PtInRect(this, point); }
  BOOL EqualRect(LPCRECT lpRect) const noexcept { return ::EqualRect(this, lpRect); }
  void SetRect(int x1, int y1, int x2, int y2) noexcept { ::SetRect(this, x1, y1, x2, y2); }
  void SetRectEmpty() noexcept { ::SetRectEmpty(this); }
  void CopyRect(LPCRECT lpSrcRect) noexcept { ::CopyRect(this, lpSrcRect); }
  void InflateRect(int x, int y) noexcept { ::InflateRect(this, x, y); }
  void InflateRect(SIZE size) noexcept { InflateRect(size.cx, size.cy); }
  // Inflating by negated amounts moves both edges of an axis inward, so the width shrinks by 2 *
  // x: (0,0,100,50) deflated by 10, 5 becomes (10,5,90,45).
  void DeflateRect(int x, int y) noexcept { ::InflateRect(this, -x, -y); }
  void DeflateRect(SIZE size) noexcept { DeflateRect(size.cx, size.cy); }
  void OffsetRect(int x, int y) noexcept { ::OffsetRect(this, x, y); }
  void OffsetRect(POINT point) noexcept { OffsetRect(point.x, point.y); }
  void OffsetRect(SIZE size) noexcept { OffsetRect(size.cx, size.cy); }
  // Shifts by the distance from the current corner, which keeps the size: (10,20,30,50) moved to
  // 0, 0 is offset by -10, -20 and becomes (0,0,20,30).
  void MoveToXY(int x, int y) noexcept { OffsetRect(x - left, y - top); }
  void NormalizeRect() noexcept {
    // The axes are handled independently, so a rectangle flipped in one direction only is put
    // right as well.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  BOOL IntersectRect(LPCRECT a, LPCRECT b) noexcept { return ::IntersectRect(this, a, b); }
  BOOL UnionRect(LPCRECT a, LPCRECT b) noexcept { return ::UnionRect(this, a, b); }

  bool operator==(const RECT& r) const noexcept { return ::EqualRect(this, &r) != 0; }
  bool operator!=(const RECT& r) const noexcept { return !(*this == r); }
  void operator+=(POINT point) noexcept { OffsetRect(point); }
  void operator+=(SIZE size) noexcept { OffsetRect(size); }
  void operator-=(POINT point) noexcept { OffsetRect(-point.x, -point.y); }
  void operator-=(SIZE size) noexcept { OffsetRect(-size.cx, -size.cy); }
  // This rectangle is both source and destination. Without an overlap it becomes all zeros.
  void operator&=(const RECT& r) noexcept { ::IntersectRect(this, this, &r); }
  void operator|=(const RECT& r) noexcept { ::UnionRect(this, this, &r); }
  CRect operator+(POINT point) const noexcept {
    CRect r(*this);
    r.OffsetRect(point);
    return r;
  }
  CRect operator-(POINT point) const noexcept {
    CRect r(*this);
    r.OffsetRect(-point.x, -point.y);
    return r;
  }
  CRect operator&(const RECT& other) const noexcept {
    CRect r;
    ::IntersectRect(&r, this, &other);
    return r;
  }
  // The result is the bounding box, including area in neither operand: (0,0,10,10) and
  // (20,20,30,30) give (0,0,30,30). An empty operand is ignored.
  CRect operator|(const RECT& other) const noexcept {
    CRect r;
    ::UnionRect(&r, this, &other);
    return r;
  }
};
