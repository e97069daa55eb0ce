// GetState of the module's live sources: a paused live source cannot cue data, so it answers
// VFW_S_CANT_CUE and the graph does not wait for it.
#pragma once

#include <streams.h>

inline HRESULT LiveSourceGetState(FILTER_STATE current, FILTER_STATE* state) {
  if (state == nullptr) return E_POINTER;
  *state = current;
  return current == State_Paused ? VFW_S_CANT_CUE : S_OK;
}
