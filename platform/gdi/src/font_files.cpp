/*
 * Finds the font file that best serves a LOGFONT and tells the caller which styles it must
 * imitate. The requested face name is normalised and mapped to a family, and file stems made of
 * the family plus a style suffix are looked up in an index of the font folder. Both sides of that
 * lookup use the same normalised form, so names in the tables must be written that way. If the
 * family has no regular file, fallbacks are tried in turn, down to any installed font.
 */
#include "font_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

namespace lumora::gdi {
namespace {

constexpr const char* kFontRoot = "/usr/share/fonts";
constexpr const char* kLastResort[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};

// "Times New Roman" -> "timesnewroman".
std::string Normalize(const std::string& name) {
  // Case, spaces, hyphens and underscores do not count, so the face name "Liberation Sans" and the
  // stem "LiberationSans" compare equal.
  std::string out;
  for (char c : name) {
    if (c != ' ' && c != '-' && c != '_') out += static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Windows faces and the family that stands in for them here.
const std::map<std::string, std::string>& Substitutes() {
  static const std::map<std::string, std::string> table = {
      {"", "liberationsans"},
      {"arial", "liberationsans"},
      {"helvetica", "liberationsans"},
      {"system", "liberationsans"},
      {"mssansserif", "liberationsans"},
      {"msshelldlg", "liberationsans"},
      {"msshelldlg2", "liberationsans"},
      {"microsoftsansserif", "liberationsans"},
      {"tahoma", "liberationsans"},
      {"verdana", "liberationsans"},
      {"segoeui", "liberationsans"},
      {"arialnarrow", "liberationsansnarrow"},
      {"couriernew", "liberationmono"},
      {"courier", "liberationmono"},
      {"terminal", "liberationmono"},
      {"fixedsys", "liberationmono"},
      {"consolas", "liberationmono"},
      {"lucidaconsole", "liberationmono"},
      {"timesnewroman", "liberationserif"},
      {"times", "liberationserif"},
      {"msserif", "liberationserif"},
      {"georgia", "liberationserif"},
  };
  return table;
}

// Every font file under the font folder, by its normalised file stem.
const std::map<std::string, std::string>& InstalledFiles() {
  // The folder is scanned once, on first use; fonts installed later are not seen by the running
  // process.
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> found;
    std::error_code error;
    auto options = std::filesystem::directory_options::skip_permission_denied;
    // Errors go into the error code instead of being thrown; one ends the scan, and the files
    // found up to then are still used.
    for (std::filesystem::recursive_directory_iterator it(kFontRoot, options, error), end; !error && it != end;
         it.increment(error)) {
      std::string ext = it->path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return tolower(c); });
      if (ext != ".ttf" && ext != ".otf" && ext != ".ttc") continue;
      // emplace keeps the first file when two share a stem, such as a .ttf and an .otf, and
      // directory order decides which comes first.
      found.emplace(Normalize(it->path().stem().string()), it->path().string());
    }
    return found;
  }();
  return files;
}

bool IsFile(const char* path) {
  struct stat info {};
  return path != nullptr && *path != 0 && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

std::string Lookup(const std::string& stem) {
  auto it = InstalledFiles().find(stem);
  return it == InstalledFiles().end() ? std::string() : it->second;
}

// Looks for a file drawn in the wanted style: "liberationsans" with bold finds the stem
// "liberationsansbold". Bold italic does not settle for a file that is bold alone; an empty result
// tells FindFontFile to imitate both from the regular file.
std::string StyledFile(const std::string& family, bool bold, bool italic) {
  static const char* const kBoldItalic[] = {"bolditalic", "boldoblique"};
  static const char* const kBold[] = {"bold"};
  static const char* const kItalic[] = {"italic", "oblique"};
  auto first = [&](auto& suffixes) {
    for (const char* suffix : suffixes) {
      std::string path = Lookup(family + suffix);
      if (!path.empty()) return path;
    }
    return std::string();
  };
  if (bold && italic) return first(kBoldItalic);
  if (bold) return first(kBold);
  if (italic) return first(kItalic);
  return std::string();
}

std::string RegularFile(const std::string& family) {
  // The empty suffix serves families whose regular file bears the bare family name, such as
  // DejaVuSans.ttf.
  static const char* const kRegular[] = {"regular", "", "book", "roman"};
  for (const char* suffix : kRegular) {
    std::string path = Lookup(family + suffix);
    if (!path.empty()) return path;
  }
  return std::string();
}

std::string LastResortFile() {
  for (const char* path : kLastResort) {
    if (IsFile(path)) return path;
  }
  // The map is sorted, so this is the font with the lowest stem. The path is empty only when no
  // font was found at all, and SizedFont::Open then fails.
  return InstalledFiles().empty() ? std::string() : InstalledFiles().begin()->second;
}

// An empty face name picks by the pitch and family the caller asked for.
std::string FamilyFor(const LOGFONTA& lf) {
  // A name that fills lfFaceName has no terminating NUL, so the length is bounded by LF_FACESIZE.
  std::string face = Normalize(std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
  // The low two bits hold the pitch and the high four the family. Fixed pitch is tested first and
  // wins over a serif family.
  if (face.empty() && (lf.lfPitchAndFamily & 0x3) == FIXED_PITCH) return "liberationmono";
  if (face.empty() && (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) return "liberationmono";
  if (face.empty() && (lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return "liberationserif";
  auto it = Substitutes().find(face);
  // A name missing from the table is used as the family itself, so installed fonts can be asked
  // for by their own names.
  return it != Substitutes().end() ? it->second : face;
}

}  // namespace

FontFile FindFontFile(const LOGFONTA& logfont) {
  // Weights from 600 up count as bold; there are no steps in between.
  const bool bold = logfont.lfWeight >= FW_SEMIBOLD;
  const bool italic = logfont.lfItalic != 0;
  std::string family = FamilyFor(logfont);
  std::string regular = RegularFile(family);
  // The environment setting is consulted only when the wanted family is not installed, and it must
  // name an existing regular file, or DejaVu Sans is tried.
  if (regular.empty()) {
    const char* chosen = getenv("LUMORA_FONT");
    family = IsFile(chosen) ? std::string() : "dejavusans";
    regular = IsFile(chosen) ? std::string(chosen) : RegularFile(family);
  }
  if (regular.empty()) {
    // An empty family marks a file picked by path, whose styled siblings are unknown. It skips the
    // StyledFile lookup below, which would otherwise search for bare names such as "bold".
    family.clear();
    regular = LastResortFile();
  }
  FontFile result;
  if ((bold || italic) && !family.empty()) result.path = StyledFile(family, bold, italic);
  // Without a styled file the regular one is returned, with flags that make SizedFont::Load
  // embolden or slant its glyphs. When a styled file is found the flags are not set, so the style
  // is not applied twice.
  if (result.path.empty()) {
    result.path = regular;
    result.emboldenGlyphs = bold;
    result.slantGlyphs = italic;
  }
  return result;
}

}  // namespace lumora::gdi
