// A LOGFONT made real: a FreeType face at the pixel size the LOGFONT asks for, with the
// metrics GDI reports for it (cell height from the font's Windows ascent and descent, as GDI
// computes it for TrueType fonts). Callers hold the GDI lock: FreeType faces are not safe to
// use from two threads at once.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <wingdi.h>

#include <string>

namespace lumora::gdi {

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int underlinePosition = 0;  // pixels below the baseline
  int underlineThickness = 1;
  int strikeoutPosition = 0;  // pixels above the baseline
  bool fixedPitch = false;
};

// A rendered glyph: coverage 0..255 per pixel (mono glyphs come out as 0 or 255).
struct Glyph {
  int left = 0;  // from the pen position
  int top = 0;   // above the baseline
  int width = 0;
  int rows = 0;
  int advance = 0;
  const FT_Bitmap* bitmap = nullptr;
};

class SizedFont {
 public:
  // False when there is no usable font file at all.
  bool Open(const LOGFONTA& logfont);
  const FontMetrics& Metrics() const { return metrics_; }
  const LOGFONTA& Logfont() const { return logfont_; }
  // The glyph stays valid until the next call.
  bool Render(char32_t codePoint, Glyph& glyph);
  int Advance(char32_t codePoint);

 private:
  bool Load(char32_t codePoint, bool render);

  FT_Face face_ = nullptr;
  LOGFONTA logfont_{};
  FontMetrics metrics_;
  bool embolden_ = false;
  bool slant_ = false;
  bool mono_ = false;
};

// Decodes the module's ANSI text (UTF-8); a byte that starts no valid sequence stands for the
// Latin-1 character of that value.
std::u32string DecodeAnsi(const char* text, int length);
// The character at `text` (with `left` bytes to go) and the number of bytes it takes.
char32_t DecodeAnsiChar(const char* text, size_t left, size_t& used);

}  // namespace lumora::gdi
