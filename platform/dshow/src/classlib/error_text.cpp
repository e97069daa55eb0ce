// Text for the DirectShow and COM result codes hosts most often print.
#include <errors.h>
#include <wchar_util.h>

#include <cstring>

namespace {

struct ErrorText {
  HRESULT hr;
  const char* text;
};

const ErrorText kTexts[] = {
    {S_OK, "No error."},
    {E_FAIL, "Unspecified error."},
    {E_POINTER, "Invalid pointer."},
    {E_INVALIDARG, "The parameter is incorrect."},
    {E_OUTOFMEMORY, "Not enough memory."},
    {E_NOINTERFACE, "No such interface supported."},
    {E_NOTIMPL, "Not implemented."},
    {E_UNEXPECTED, "Catastrophic failure."},
    {VFW_E_INVALIDMEDIATYPE, "An invalid media type was specified."},
    {VFW_E_ALREADY_CONNECTED, "The operation cannot be performed because the pins are already connected."},
    {VFW_E_NO_ACCEPTABLE_TYPES, "No combination of intermediate filters could be found to make the connection."},
    {VFW_E_INVALID_DIRECTION, "Cannot connect the pins because they have the same direction."},
    {VFW_E_NOT_CONNECTED, "The operation cannot be performed because the pins are not connected."},
    {VFW_E_NO_ALLOCATOR, "No sample buffer allocator is available."},
    {VFW_E_RUNTIME_ERROR, "A run-time error occurred."},
    {VFW_E_BADALIGN, "An invalid alignment was specified."},
    {VFW_E_ALREADY_COMMITTED, "Cannot change allocated memory while the filter is active."},
    {VFW_E_BUFFERS_OUTSTANDING, "One or more buffers are still active."},
    {VFW_E_NOT_COMMITTED, "Cannot allocate a sample when the allocator is not active."},
    {VFW_E_SIZENOTSET, "Cannot allocate memory because no size has been set."},
    {VFW_E_NO_CLOCK, "Cannot lock for synchronization because no clock has been defined."},
    {VFW_E_NOT_FOUND, "The requested object was not found."},
    {VFW_E_CANNOT_CONNECT, "No combination of intermediate filters could be found to make the connection."},
    {VFW_E_CANNOT_RENDER, "No combination of filters could be found to render the stream."},
    {VFW_E_NOT_STOPPED, "The operation could not be performed because the filter is not stopped."},
    {VFW_E_WRONG_STATE, "The operation could not be performed because the filter is in the wrong state."},
    {VFW_E_TYPE_NOT_ACCEPTED, "This pin cannot use the supplied media type."},
    {VFW_E_SAMPLE_TIME_NOT_SET, "No time stamp has been set for this sample."},
    {VFW_E_TIMEOUT, "The operation timed out."},
    {VFW_E_NOT_IN_GRAPH, "Cannot perform the requested function on an object that is not in the filter graph."},
    {VFW_E_NO_TRANSPORT, "Pins cannot connect because they don't support the same transport."},
    {VFW_S_NO_MORE_ITEMS, "The end of the list has been reached."},
    {VFW_S_STATE_INTERMEDIATE, "The state transition has not completed."},
    {VFW_S_CANT_CUE, "The filter is active, but cannot deliver data."},
    {VFW_S_NO_STOP_TIME, "The sample had a start time but not a stop time."},
    {REGDB_E_CLASSNOTREG, "Class not registered."},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation."},
    {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class."},
};

const char* Find(HRESULT hr) {
  for (const ErrorText& entry : kTexts) {
    if (entry.hr == hr) return entry.text;
  }
  return nullptr;
}

}  // namespace

extern "C" DWORD WINAPI AMGetErrorTextA(HRESULT hr, LPSTR pbuffer, DWORD MaxLen) {
  const char* text = Find(hr);
  if (text == nullptr || pbuffer == nullptr || MaxLen == 0) return 0;
  const size_t length = std::strlen(text);
  if (length + 1 > MaxLen) return 0;
  std::memcpy(pbuffer, text, length + 1);
  return static_cast<DWORD>(length);
}

extern "C" DWORD WINAPI AMGetErrorTextW(HRESULT hr, LPWSTR pbuffer, DWORD MaxLen) {
  const char* text = Find(hr);
  if (text == nullptr || pbuffer == nullptr || MaxLen == 0) return 0;
  const std::u16string wide = lumora::wtext::FromUtf8(text);
  if (wide.size() + 1 > MaxLen) return 0;
  lumora::wtext::CopyBounded(pbuffer, MaxLen, wide.c_str());
  return static_cast<DWORD>(wide.size());
}
