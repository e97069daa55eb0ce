// CreateEvent, OpenEvent, SetEvent, ResetEvent, PulseEvent and the socket-event hook.
#include <errhandlingapi.h>
#include <synchapi.h>
#include <winerror.h>

#include "kernel/event_object.h"

using namespace lumora::platform;

namespace {

// The reset mode and initial state are captured by value and used only when the name table calls
// the factory to make a new event. IsKind gives the table the test for whether an object is an
// event.
HANDLE CreateEventObject(LPCSTR name, bool manual_reset, bool initial_state) {
  return NameTable::CreateOrOpen(name, IsKind<EventObject>, [=] {
    return EventObject::Make(manual_reset, initial_state);
  });
}

// Runs the action on the event behind the handle. The action reports nothing back, so TRUE means
// the handle named an event, not that a thread was woken.
template <class Action>
BOOL WithEvent(HANDLE handle, Action action) {
  auto event = LookupHandleAs<EventObject>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  action(*event);
  return TRUE;
}

}  // namespace

extern "C" HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset,
                                      BOOL bInitialState, LPCSTR lpName) {
  return CreateEventObject(lpName, bManualReset != FALSE, bInitialState != FALSE);
}

extern "C" HANDLE WINAPI CreateEventExA(LPSECURITY_ATTRIBUTES, LPCSTR lpName, DWORD dwFlags,
                                        DWORD) {
  // Each flag bit is turned into a bool: both bits together ask for a manual-reset event that
  // starts set, and no bits for an auto-reset event that starts clear.
  return CreateEventObject(lpName, (dwFlags & CREATE_EVENT_MANUAL_RESET) != 0,
                           (dwFlags & CREATE_EVENT_INITIAL_SET) != 0);
}

extern "C" HANDLE WINAPI OpenEventA(DWORD, BOOL, LPCSTR lpName) {
  return NameTable::Open(lpName, IsKind<EventObject>);
}

extern "C" BOOL WINAPI SetEvent(HANDLE hEvent) {
  return WithEvent(hEvent, [](EventObject& event) { event.Set(); });
}

extern "C" BOOL WINAPI ResetEvent(HANDLE hEvent) {
  return WithEvent(hEvent, [](EventObject& event) { event.Reset(); });
}

extern "C" BOOL WINAPI PulseEvent(HANDLE hEvent) {
  return WithEvent(hEvent, [](EventObject& event) { event.Pulse(); });
}

namespace lumora::platform {

// The lambda runs before WithEvent returns, so capturing the source by reference is sound. With a
// bad handle it never runs, and the result is false.
bool SetEventSignalSource(HANDLE event, std::shared_ptr<SignalSource> source) {
  return WithEvent(event, [&](EventObject& object) { object.SetSource(std::move(source)); }) !=
         FALSE;
}

}  // namespace lumora::platform
