#include "graph/guid_text.h"

#include <combaseapi.h>
#include <wchar_util.h>

namespace lumora::dshow {

// The registry names are COM's own text form: StringFromGUID2 writes it and CLSIDFromString
// reads it, so the graph's registry and the COM runtime never disagree about a name.
std::string GuidToString(const GUID& g) {
  OLECHAR text[CHARS_IN_GUID];
  StringFromGUID2(g, text, CHARS_IN_GUID);
  return wtext::ToUtf8(text);
}

bool GuidFromString(const std::string& text, GUID& guid) {
  // A NUL inside `text` ends the wide copy early, so such a name fails to parse.
  const std::u16string wide = wtext::FromUtf8(text);
  CLSID parsed;
  const bool ok = CLSIDFromString(wide.c_str(), &parsed) == S_OK;
  if (ok) guid = parsed;
  return ok;
}

}  // namespace lumora::dshow
