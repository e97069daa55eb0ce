// Finds the font file for a LOGFONT without fontconfig. The Windows faces the module names map
// to their metric-compatible Liberation fonts ("Arial" to Liberation Sans, "Courier New" to
// Liberation Mono, "Times New Roman" to Liberation Serif); other names are looked up among the
// files under /usr/share/fonts by their file names ("DejaVu Sans Mono" finds
// DejaVuSansMono.ttf); anything else falls back to $LUMORA_FONT when it names a file, else
// DejaVu Sans.
#pragma once

#include <wingdi.h>

#include <string>

namespace lumora::gdi {

struct FontFile {
  std::string path;  // empty when no font file exists at all
  bool emboldenGlyphs = false;  // bold asked for, no bold file
  bool slantGlyphs = false;     // italic asked for, no italic file
};

FontFile FindFontFile(const LOGFONTA& logfont);

}  // namespace lumora::gdi
