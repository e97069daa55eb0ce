// Event objects and network events: WSACreateEvent and its companions are the platform's
// manual-reset events; WSAEventSelect ties sockets to them (event_binding.h).
#include <winsock2.h>
#include <handleapi.h>
#include <synchapi.h>

#include "event_binding.h"
#include "network_poll.h"
#include "socket_lookup.h"
#include "wsa_error.h"

using lumora::winsock::EventBinding;
using lumora::winsock::Fail;
using lumora::winsock::SocketRecord;
using lumora::winsock::WinsockLock;

WSAEVENT WSAAPI WSACreateEvent(void) {
  WSAEVENT event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) Fail(WSA_NOT_ENOUGH_MEMORY);
  return event;
}

BOOL WSAAPI WSACloseEvent(WSAEVENT hEvent) {
  std::shared_ptr<EventBinding> binding;
  {
    std::lock_guard guard(WinsockLock());
    binding = lumora::winsock::DropBinding(hEvent);
  }
  if (binding) lumora::winsock::Untie(binding);
  if (CloseHandle(hEvent)) return TRUE;
  Fail(WSA_INVALID_HANDLE);
  return FALSE;
}

BOOL WSAAPI WSASetEvent(WSAEVENT hEvent) {
  if (SetEvent(hEvent)) return TRUE;
  Fail(WSA_INVALID_HANDLE);
  return FALSE;
}

BOOL WSAAPI WSAResetEvent(WSAEVENT hEvent) {
  if (ResetEvent(hEvent)) return TRUE;
  Fail(WSA_INVALID_HANDLE);
  return FALSE;
}

namespace {

struct Selection {
  std::shared_ptr<EventBinding> tie;
  std::shared_ptr<EventBinding> untie;
};

// With WinsockLock() held: moves the socket from its old event to the new one (none for a
// cancel), clearing its record of network events as Windows does.
bool Reselect(SocketRecord& record, HANDLE event, long mask, Selection* selection) {
  if (record.event != nullptr && record.event != event) {
    if (auto old = lumora::winsock::FindBinding(record.event)) {
      old->Detach(record.fd);
      if (old->empty()) selection->untie = lumora::winsock::DropBinding(record.event);
    }
  }
  record.event = nullptr;
  record.events.Select(0);
  if (mask == 0) return true;
  auto binding = lumora::winsock::BindingFor(event);
  if (!binding) return false;
  binding->Attach(record.fd);
  record.event = event;
  record.events.Select(mask);
  selection->tie = binding;
  return true;
}

std::shared_ptr<EventBinding> Cancel(SocketRecord& record) {
  Selection selection;
  std::lock_guard guard(WinsockLock());
  Reselect(record, nullptr, 0, &selection);
  return selection.untie;
}

}  // namespace

int WSAAPI WSAEventSelect(SOCKET s, WSAEVENT hEventObject, long lNetworkEvents) {
  auto record = lumora::winsock::KnownSocket(s);
  if (!record) return SOCKET_ERROR;
  const long mask = lNetworkEvents & FD_ALL_EVENTS;
  if (mask != 0 && hEventObject == nullptr) return Fail(WSAEINVAL);
  // Windows makes the socket non-blocking, and it stays so after a cancel.
  if (lumora::posix::SetNonBlocking(record->fd, true) != 0) return lumora::winsock::FailFromErrno();
  Selection selection;
  bool found;
  {
    std::lock_guard guard(WinsockLock());
    found = Reselect(*record, hEventObject, mask, &selection);
  }
  if (selection.untie) lumora::winsock::Untie(selection.untie);
  if (!found) return Fail(WSAEINVAL);
  if (selection.tie && !lumora::winsock::Tie(selection.tie)) {
    // Not an event: a handle of another kind.
    if (auto emptied = Cancel(*record)) lumora::winsock::Untie(emptied);
    return Fail(WSAEINVAL);
  }
  return 0;
}

int WSAAPI WSAEnumNetworkEvents(SOCKET s, WSAEVENT hEventObject,
                                LPWSANETWORKEVENTS lpNetworkEvents) {
  const int fd = lumora::winsock::SocketDescriptor(s);
  if (fd < 0) return SOCKET_ERROR;
  if (lpNetworkEvents == nullptr) return Fail(WSAEFAULT);
  *lpNetworkEvents = WSANETWORKEVENTS{};
  {
    std::lock_guard guard(WinsockLock());
    if (auto record = lumora::winsock::FindSocket(fd)) {
      // Records what the socket shows by now, as Windows would have recorded it already.
      lumora::winsock::RecordNetworkEvents({record.get()});
      record->events.Take(lpNetworkEvents);
    }
  }
  if (hEventObject != nullptr && !ResetEvent(hEventObject)) return Fail(WSAEINVAL);
  return 0;
}

DWORD WSAAPI WSAWaitForMultipleEvents(DWORD cEvents, const WSAEVENT* lphEvents, BOOL fWaitAll,
                                      DWORD dwTimeout, BOOL fAlertable) {
  // The wait functions take events, sockets' events and every other kernel object alike,
  // with Windows' priority (the lowest signalled index) and results.
  return WaitForMultipleObjectsEx(cEvents, lphEvents, fWaitAll, dwTimeout, fAlertable);
}
