/*
 * Finds a filter's first pin of a given direction, connected or not, and joins two filters
 * directly through such pins.
 */
#include "dshow_pins.h"

#include <control.h>

namespace lumora {

// The pin returned keeps the reference that Next gave, so the caller must release it; pins of the
// other direction are released here.
IPin* FirstPin(IBaseFilter* filter, PIN_DIRECTION wanted) {
  IEnumPins* pins = nullptr;
  if (filter == nullptr || FAILED(filter->EnumPins(&pins))) return nullptr;
  IPin* found = nullptr;
  for (IPin* pin = nullptr; found == nullptr && pins->Next(1, &pin, nullptr) == S_OK;) {
    PIN_DIRECTION direction;
    pin->QueryDirection(&direction);
    if (direction == wanted)
      found = pin;
    else
      pin->Release();
  }
  pins->Release();
  return found;
}

HRESULT ConnectFirstPins(IGraphBuilder* graph, IBaseFilter* from, IBaseFilter* to, const AM_MEDIA_TYPE* type) {
  IPin* out = FirstPin(from, PINDIR_OUTPUT);
  IPin* in = FirstPin(to, PINDIR_INPUT);
  // A null filter or a missing pin ends as E_FAIL, and whichever pin was found is still released
  // below.
  const HRESULT hr = out != nullptr && in != nullptr ? graph->ConnectDirect(out, in, type) : E_FAIL;
  if (out != nullptr) out->Release();
  if (in != nullptr) in->Release();
  return hr;
}

}  // namespace lumora
