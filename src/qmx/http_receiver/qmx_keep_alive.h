// The QMX receiver's keep-alive thread: requests the keep-alive URL (with the UID) on a
// periodic timer, the first tick at once, so that the recorder keeps the login. A failed tick
// is tried again RetryInterval seconds later, at most max(RetryCount, 1) times; failures never
// end the thread. Its requests go through the command client under the request lock, one at a
// time with the host's commands.
#pragma once

#include <windows.h>

#include <memory>

class QmxReceiverShared;

// E_FAIL when it runs already or did not mark itself running within 10 s; E_OUTOFMEMORY when
// no thread could be started.
HRESULT StartQmxKeepAlive(const std::shared_ptr<QmxReceiverShared>& shared);
// E_FAIL when it does not run, or still runs 30 s after its stop (it then keeps what it uses).
// `abortRequest` cuts a request in progress on the command client first.
HRESULT StopQmxKeepAlive(QmxReceiverShared& shared, BOOL abortRequest);
