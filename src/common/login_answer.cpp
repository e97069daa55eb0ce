#include "common/login_answer.h"

#include <cstring>

#include "common/decimal_number.h"

BOOL FindSessionIdentifier(LPCSTR answer, CString* identifier) {
  if (answer == nullptr) return FALSE;
  const char* at = std::strstr(answer, "UID=");
  LONG number = 0;
  if (at == nullptr || !ReadDecimalNumber(at + 4, &number)) return FALSE;
  identifier->Format("%d", static_cast<int>(number));
  return TRUE;
}

BOOL FindLoginKey(LPCSTR answer, CString* key) {
  static const char kMarker[] = "\t\t\tvar strKey = \"";
  if (answer == nullptr) return FALSE;
  const char* at = std::strstr(answer, kMarker);
  if (at == nullptr) return FALSE;
  const char* start = at + sizeof kMarker - 1;
  const char* end = std::strchr(start, '"');
  *key = end == nullptr ? CString() : CString(start, static_cast<int>(end - start));
  return TRUE;
}

LONG LookupModelCode(LPCSTR model) {
  static const struct {
    const char* name;
    LONG code;
  } kModels[] = {
      {"KO-R1600", 1}, {"KO-R0800", 2}, {"KO-R0400", 3}, {"QM-H1600", 100},
      {"QM-H0800", 101}, {"PX-N3200", 200}, {"PX-N1600", 201}, {"PX-N0800", 202},
  };
  if (model == nullptr) return 0;
  for (const auto& entry : kModels) {
    if (std::strstr(model, entry.name) != nullptr) return entry.code;
  }
  return 0;
}
