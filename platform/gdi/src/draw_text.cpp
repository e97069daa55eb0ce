// DrawTextA: text formatted in a rectangle.
#include <wingdi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "blit.h"
#include "text_context.h"

using namespace lumora::gdi;

namespace {

// "&x" marks x as the mnemonic and "&&" stands for "&"; the marks are not drawn.
std::u32string RemovePrefixes(const std::u32string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Steps over the mark and lets the next character be appended unexamined, so "&File" gives
    // "File" and "a&&b" gives "a&b". A lone "&" at the very end has nothing to mark and is dropped
    // by the branch below.
    if (text[i] == U'&' && i + 1 < text.size()) ++i;
    else if (text[i] == U'&') continue;
    out += text[i];
  }
  return out;
}

std::vector<std::u32string> SplitParagraphs(const std::u32string& text) {
  // Starts with one line, so empty text still yields an empty line, and a break at the end of the
  // text adds another.
  std::vector<std::u32string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\r' || text[i] == U'\n') {
      // CR LF counts as one break; a CR or LF alone is a break too.
      if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// Greedy breaking at spaces; a word wider than the rectangle stays whole on its own line.
void WrapInto(SizedFont& font, const std::u32string& paragraph, int width, std::vector<std::u32string>& out) {
  std::u32string line;
  size_t i = 0;
  while (i < paragraph.size()) {
    size_t end = paragraph.find(U' ', i);
    if (end == std::u32string::npos) end = paragraph.size();
    std::u32string word = paragraph.substr(i, end - i);
    std::u32string candidate = line.empty() ? word : line + U' ' + word;
    // Measures the whole candidate, and a line that exactly fits is kept. At 10 pixels a character
    // and a width of 50, "aa bb cc" keeps "aa bb" (50) and moves "cc" down, as the three words
    // would take 80.
    if (!line.empty() && LineWidth(font, candidate) > width) {
      out.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    i = end + 1;
  }
  // Puts out the last line, and one empty line for an empty paragraph, so that blank lines keep
  // their height.
  out.push_back(line);
}

std::vector<std::u32string> LayOutLines(SizedFont& font, const std::u32string& text, UINT format, int width) {
  std::vector<std::u32string> lines;
  // DT_SINGLELINE wins over DT_WORDBREAK: line breaks are removed without a space in their place,
  // and nothing is wrapped.
  if (format & DT_SINGLELINE) {
    std::u32string line;
    for (char32_t c : text) {
      if (c != U'\r' && c != U'\n') line += c;
    }
    lines.push_back(line);
    return lines;
  }
  for (const std::u32string& paragraph : SplitParagraphs(text)) {
    if (format & DT_WORDBREAK) {
      WrapInto(font, paragraph, width, lines);
    } else {
      lines.push_back(paragraph);
    }
  }
  return lines;
}

int LineLeft(UINT format, const RECT& r, int width) {
  // DT_CENTER wins when DT_RIGHT is set as well. Text wider than the rectangle gets a negative
  // offset and sticks out on both sides.
  if (format & DT_CENTER) return r.left + (r.right - r.left - width) / 2;
  if (format & DT_RIGHT) return r.right - width;
  return r.left;
}

// Vertical placement applies to single lines only, as on Windows.
int BlockTop(UINT format, const RECT& r, int height) {
  if (!(format & DT_SINGLELINE)) return r.top;
  if (format & DT_VCENTER) return r.top + (r.bottom - r.top - height) / 2;
  if (format & DT_BOTTOM) return r.bottom - height;
  return r.top;
}

}  // namespace

extern "C" {

// The height of the text; with DT_VCENTER or DT_BOTTOM, the distance from the rectangle's
// top to the bottom of the text. 0 on failure.
int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  if (lprc == nullptr || lpchText == nullptr) return 0;
  if (!(InRange(lprc->left) && InRange(lprc->top) && InRange(lprc->right) && InRange(lprc->bottom))) return 0;
  // Held until the return, because measuring and drawing both work on FreeType faces.
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  TextContext text;
  if (dc == nullptr || !OpenTextContext(*dc, text)) return 0;
  std::u32string chars = DecodeAnsi(lpchText, cchText);
  if (!(format & DT_NOPREFIX)) chars = RemovePrefixes(chars);
  const FontMetrics& m = text.font.Metrics();
  const int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
  // Wrapping uses the width the rectangle has on entry, also for DT_CALCRECT, which overwrites
  // lprc->right only after the lines are laid out.
  std::vector<std::u32string> lines = LayOutLines(text.font, chars, format, lprc->right - lprc->left);
  const int height = lineHeight * static_cast<int>(lines.size());
  // Measuring moves the right and bottom edges only, draws nothing and returns the plain height,
  // whatever the vertical alignment flags.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, LineWidth(text.font, line));
    lprc->right = lprc->left + widest;
    lprc->bottom = lprc->top + height;
    return height;
  }
  const int top = BlockTop(format, *lprc, height);
  // Without a picture nothing is drawn, but the call still succeeds and returns the height.
  if (text.hasPicture) {
    if (!(format & DT_NOCLIP)) IntersectRect(&text.paint.clip, &text.paint.clip, lprc);
    for (size_t i = 0; i < lines.size(); ++i) {
      // The same advances give the width used for alignment and the steps used for drawing, so the
      // two cannot disagree.
      std::vector<int> advances = LineAdvances(text.font, lines[i]);
      int width = 0;
      for (int a : advances) width += a;
      DrawLine(text.font, text.picture, LineLeft(format, *lprc, width), top + lineHeight * static_cast<int>(i),
               lines[i], advances, text.paint);
    }
  }
  return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top + height - lprc->top : height;
}

}  // extern "C"
