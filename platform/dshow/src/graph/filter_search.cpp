/*
 * Filters registrations against a query and sorts what is left. The tests nest from filter to
 * side, pin, type and GUID, and at each step a part of the query that was left open passes.
 * Nothing is cached: FindRegisteredFilters reads the registry again on each call.
 */
#include "graph/filter_search.h"

#include "graph/filter_registry.h"

#include <algorithm>
#include <cstring>

namespace lumora::dshow {
namespace {

bool IsNull(const GUID& g) { return g == GUID_NULL; }

// The wildcard is not symmetric. A wanted GUID_NULL fits even in an exact search, while a
// registered GUID_NULL fits a specific wanted GUID only when exact is false.
bool GuidFits(const GUID& wanted, const GUID& registered, bool exact) {
  return IsNull(wanted) || wanted == registered || (!exact && IsNull(registered));
}

// Major and minor must fit within the same registered entry; they are not combined across entries.
bool TypeFits(const RegisteredPinType& wanted, const RegisteredPinType& registered, bool exact) {
  return GuidFits(wanted.major, registered.major, exact) && GuidFits(wanted.minor, registered.minor, exact);
}

// One fitting pair is enough. A pin registered without types fails as soon as a type is wanted,
// even if the wanted GUIDs are GUID_NULL.
bool PinTakesAnyType(const RegisteredPin& pin, const std::vector<RegisteredPinType>& wanted, bool exact) {
  if (wanted.empty()) return true;
  for (const RegisteredPinType& w : wanted) {
    for (const RegisteredPinType& r : pin.types) {
      if (TypeFits(w, r, exact)) return true;
    }
  }
  return false;
}

bool PinHasMedium(const RegisteredPin& pin, const REGPINMEDIUM* medium) {
  if (medium == nullptr) return true;
  return std::any_of(pin.mediums.begin(), pin.mediums.end(), [medium](const RegisteredMedium& m) {
    return m.medium == medium->clsMedium && m.dw1 == medium->dw1 && m.dw2 == medium->dw2;
  });
}

// One pin has to meet all the conditions; they cannot be shared out among several pins.
bool PinFits(const RegisteredPin& pin, const PinQuery& query, bool exact) {
  if (query.rendered && !pin.IsRenderer()) return false;
  if (query.category != nullptr && pin.category != *query.category) return false;
  return PinHasMedium(pin, query.medium) && PinTakesAnyType(pin, query.types, exact);
}

// A side with nothing asked of it fits every filter; otherwise some pin of that direction
// must fit.
bool SideFits(const RegisteredFilter& filter, const PinQuery& query, bool output, bool exact) {
  const bool constrained = query.needed || !query.types.empty() || query.medium != nullptr ||
                           query.category != nullptr || query.rendered;
  if (!constrained) return true;
  return std::any_of(filter.pins.begin(), filter.pins.end(), [&](const RegisteredPin& pin) {
    return pin.IsOutput() == output && PinFits(pin, query, exact);
  });
}

// Compares CLSIDs as raw bytes, which need not follow the order of their text form. Equal entries
// give false both ways, as std::sort requires.
bool BetterMerit(const RegisteredFilter& a, const RegisteredFilter& b) {
  if (a.merit != b.merit) return a.merit > b.merit;
  return std::memcmp(&a.clsid, &b.clsid, sizeof(CLSID)) < 0;
}

}  // namespace

// A merit equal to minMerit passes. Input and output sides are tested separately, so different
// pins satisfy them.
bool FilterMatches(const RegisteredFilter& filter, const FilterQuery& query) {
  if (filter.merit < query.minMerit) return false;
  return SideFits(filter, query.input, false, query.exactMatch) &&
         SideFits(filter, query.output, true, query.exactMatch);
}

std::vector<RegisteredFilter> SelectMatchingFilters(std::vector<RegisteredFilter> candidates,
                                                    const FilterQuery& query) {
  std::erase_if(candidates, [&](const RegisteredFilter& f) { return !FilterMatches(f, query); });
  std::sort(candidates.begin(), candidates.end(), BetterMerit);
  return candidates;
}

std::vector<RegisteredFilter> FindRegisteredFilters(const FilterQuery& query) {
  return SelectMatchingFilters(ReadFilterInstances(CLSID_LegacyAmFilterCategory), query);
}

}  // namespace lumora::dshow
