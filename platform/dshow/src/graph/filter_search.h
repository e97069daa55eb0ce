// The filter mapper's search: which registered filters fit a connection, best merit first.
// IFilterMapper2::EnumMatchingFilters and the graph's intelligent connect both use it.
#pragma once

#include "graph/filter_record.h"

#include <vector>

namespace lumora::dshow {

// One side (input or output pins) of a search, as EnumMatchingFilters takes it.
struct PinQuery {
  bool needed = false;                    // the filter must have at least one such pin
  std::vector<RegisteredPinType> types;   // the pin must take one of these (empty: any)
  const REGPINMEDIUM* medium = nullptr;   // the pin must have this medium (null: any)
  const CLSID* category = nullptr;        // the pin must be of this category (null: any)
  bool rendered = false;                  // inputs only: the pin must be a rendered one
};

struct FilterQuery {
  bool exactMatch = false;  // GUID_NULL in a registration is no wildcard
  DWORD minMerit = 0;       // filters of at least this merit
  PinQuery input;
  PinQuery output;
};

// True when the registration fits; the query's GUID_NULL always matches.
bool FilterMatches(const RegisteredFilter& filter, const FilterQuery& query);

// The fitting filters of `candidates`, highest merit first (equal merits in CLSID order so a
// search is repeatable).
std::vector<RegisteredFilter> SelectMatchingFilters(std::vector<RegisteredFilter> candidates,
                                                    const FilterQuery& query);

// SelectMatchingFilters over every filter registered in the DirectShow filters category.
std::vector<RegisteredFilter> FindRegisteredFilters(const FilterQuery& query);

}  // namespace lumora::dshow
