// Fonts and single-line text output.
#include <wingdi.h>

#include <algorithm>
#include <cstring>

#include "blit.h"
#include "text_context.h"

using namespace lumora::gdi;

namespace lumora::gdi {

// Opens the context's font and gathers its colours, background mode and target picture. The caller
// holds the GDI lock, since StockObject may add to the table. Only a font that does not open is a
// failure; a missing picture is recorded in hasPicture, so text can still be measured without one.
bool OpenTextContext(DeviceContext& dc, TextContext& out) {
  const LOGFONTA& lf = dc.state.font != nullptr ? dc.state.font->logfont : static_cast<Font*>(StockObject(SYSTEM_FONT))->logfont;
  if (!out.font.Open(lf)) return false;
  out.hasPicture = TargetImage(dc, out.picture);
  out.paint.color = dc.state.textColor;
  out.paint.background = dc.state.bkColor;
  out.paint.opaque = dc.state.bkMode == OPAQUE;
  // The clip starts as the whole picture; ExtTextOutA narrows it when asked to.
  out.paint.clip = RECT{0, 0, out.picture.width, out.picture.height};
  return true;
}

}  // namespace lumora::gdi

namespace {

HFONT NewFont(const LOGFONTA& lf) {
  auto* font = new Font();
  font->logfont = lf;
  // The caller's name may fill the whole array without a terminator, so the last byte is forced to
  // 0 before anything reads it as a string.
  font->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  auto lock = LockGdi();
  Register(font);
  return reinterpret_cast<HFONT>(static_cast<GdiObject*>(font));
}

// ExtTextOutA gives one advance per byte; a multi-byte character takes the sum of its bytes'.
std::vector<int> AdvancesFromDx(const char* text, UINT count, const INT* dx) {
  std::vector<int> advances;
  // Each step moves on by the bytes the decoded character used. A two-byte character with advances
  // 7 and 0 followed by a one-byte character with 6 gives {7, 6}, one entry per character.
  for (size_t i = 0, used = 0; i < count; i += used) {
    DecodeAnsiChar(text + i, count - i, used);
    int sum = 0;
    for (size_t k = i; k < i + used; ++k) sum += dx[k];
    advances.push_back(sum);
  }
  return advances;
}

// The cell's left and top edges for the reference point and the text alignment.
POINT CellOrigin(UINT align, int x, int y, int width, const FontMetrics& m) {
  POINT p{x, y};
  // TA_CENTER contains the TA_RIGHT bit, so all its bits are compared, and before TA_RIGHT is
  // tested. For x = 100 and width 30, centring gives 85 and right alignment 70.
  if ((align & TA_CENTER) == TA_CENTER) {
    p.x = x - width / 2;
  } else if (align & TA_RIGHT) {
    p.x = x - width;
  }
  // TA_BASELINE likewise contains the TA_BOTTOM bit and must be tested first. With y = 50 and an
  // ascent of 12, the cell's top is 38.
  if ((align & TA_BASELINE) == TA_BASELINE) {
    p.y = y - m.ascent;
  } else if (align & TA_BOTTOM) {
    p.y = y - m.height;
  }
  return p;
}

}  // namespace

extern "C" {

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                         DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  LOGFONTA lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  // Any nonzero flag becomes 1; a bare cast to BYTE would turn 0x100 into 0.
  lf.lfItalic = static_cast<BYTE>(bItalic != 0);
  lf.lfUnderline = static_cast<BYTE>(bUnderline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  // The structure starts zeroed, so a longer name is cut and stays terminated, and a null name
  // leaves the face empty.
  if (pszFaceName != nullptr) strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return NewFont(lf);
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) { return lplf == nullptr ? nullptr : NewFont(*lplf); }

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  // Checked before the cast, which would turn -1 into a huge unsigned count.
  if (c < 0) return FALSE;
  return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                        const INT* lpDx) {
  // A null string is accepted with a count of 0, which lets a caller fill the rectangle without
  // drawing text. Arguments are checked before the lock is taken.
  if ((lpString == nullptr && c > 0) || !InRange(x) || !InRange(y)) return FALSE;
  if (lprect != nullptr && !(InRange(lprect->left) && InRange(lprect->top) && InRange(lprect->right) &&
                             InRange(lprect->bottom))) {
    return FALSE;
  }
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  TextContext text;
  if (dc == nullptr || !OpenTextContext(*dc, text)) return FALSE;
  // A context without a picture has nothing to draw on, and the call still succeeds.
  if (!text.hasPicture) return TRUE;
  std::u32string chars = DecodeAnsi(lpString, static_cast<int>(c));
  // Either way the advances run parallel to chars, one per decoded character, and their sum is the
  // width used for alignment.
  std::vector<int> advances = lpDx != nullptr ? AdvancesFromDx(lpString, c, lpDx) : LineAdvances(text.font, chars);
  int width = 0;
  for (int a : advances) width += a;
  // The background is filled before the line is drawn, so the glyphs end up on top of it.
  if (lprect != nullptr && (options & ETO_OPAQUE)) {
    FillSolid(text.picture, *lprect, text.paint.background, text.paint.clip);
  }
  if (lprect != nullptr && (options & ETO_CLIPPED)) {
    // The clip may be both source and destination because IntersectRect works out its result
    // before writing it. If the two do not overlap, the clip becomes all zeros.
    IntersectRect(&text.paint.clip, &text.paint.clip, lprect);
  }
  POINT cell = CellOrigin(dc->state.textAlign, x, y, width, text.font.Metrics());
  DrawLine(text.font, text.picture, cell.x, cell.y, chars, advances, text.paint);
  return TRUE;
}

// Measures with the font's own advances and needs no picture. The height is that of the font's
// cell, even for an empty string, and psizl is written only on success.
BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  if (psizl == nullptr || c < 0 || (lpString == nullptr && c > 0)) return FALSE;
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  TextContext text;
  if (dc == nullptr || !OpenTextContext(*dc, text)) return FALSE;
  psizl->cx = LineWidth(text.font, DecodeAnsi(lpString, c));
  psizl->cy = text.font.Metrics().height;
  return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
  if (lptm == nullptr) return FALSE;
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  TextContext text;
  if (dc == nullptr || !OpenTextContext(*dc, text)) return FALSE;
  // Measurements come from the opened font, while weight, styles and character set are answered
  // from the LOGFONT.
  const FontMetrics& m = text.font.Metrics();
  const LOGFONTA& lf = text.font.Logfont();
  *lptm = TEXTMETRICA{};
  lptm->tmHeight = m.height;
  lptm->tmAscent = m.ascent;
  lptm->tmDescent = m.descent;
  lptm->tmInternalLeading = m.internalLeading;
  lptm->tmExternalLeading = m.externalLeading;
  lptm->tmAveCharWidth = m.aveCharWidth;
  lptm->tmMaxCharWidth = m.maxCharWidth;
  // FW_DONTCARE is a request rather than a weight, so it is reported as FW_NORMAL.
  lptm->tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
  lptm->tmDigitizedAspectX = 96;
  lptm->tmDigitizedAspectY = 96;
  lptm->tmFirstChar = 0x20;
  lptm->tmLastChar = 0xFF;
  lptm->tmDefaultChar = 0x1F;
  lptm->tmBreakChar = 0x20;
  lptm->tmItalic = lf.lfItalic;
  lptm->tmUnderlined = lf.lfUnderline;
  lptm->tmStruckOut = lf.lfStrikeOut;
  // TMPF_FIXED_PITCH set means variable pitch.
  lptm->tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                             (lf.lfPitchAndFamily & 0xF0));
  // DEFAULT_CHARSET is likewise only a request, and is answered as ANSI_CHARSET.
  lptm->tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
  return TRUE;
}

// The face name the font was asked for; the number of characters copied with the terminator.
int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  // Needs no opened font, only the stored name. A context with no font selected gives 0 here,
  // without the fallback to the system font that OpenTextContext has.
  if (dc == nullptr || dc->state.font == nullptr) return 0;
  const char* face = dc->state.font->logfont.lfFaceName;
  int length = static_cast<int>(strnlen(face, LF_FACESIZE - 1));
  // A null buffer asks for the size needed, terminator included.
  if (lpName == nullptr) return length + 1;
  if (c <= 0) return 0;
  // One byte is kept for the terminator: "Arial" with c = 4 copies "Ari" and returns 4, and c = 1
  // gives an empty string and returns 1.
  int n = std::min(length, c - 1);
  memcpy(lpName, face, static_cast<size_t>(n));
  lpName[n] = 0;
  return n + 1;
}

}  // extern "C"
