// Names of filters in a graph, as IFilterGraph::AddFilter gives them on Windows: a name that
// is taken gets " 0001", " 0002", ... appended (VFW_S_DUPLICATE_NAME), a filter added without
// a name gets "0001", "0002", ... of its own, and a name is cut to fit FILTER_INFO.achName.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lumora::dshow {

struct ChosenName {
  std::u16string name;
  bool renamed = false;  // the wanted name was taken and a number was appended
};

// Empty when all 9999 numbered forms are taken too (VFW_E_DUPLICATE_NAME).
std::optional<ChosenName> ChooseFilterName(const std::u16string& wanted,
                                           const std::function<bool(const std::u16string&)>& taken);

}  // namespace lumora::dshow
