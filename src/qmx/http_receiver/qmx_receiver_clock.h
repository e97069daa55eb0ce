// The clock the QMX HTTP receiver's engines run on: the multimedia time and the pauses of the
// retries and of an empty read. A running filter uses the system's; tests hand in their own.
#pragma once

#include <windows.h>

class IQmxReceiverClock {
 public:
  // Milliseconds of the multimedia timer.
  virtual DWORD Now() = 0;
  virtual void Pause(DWORD milliseconds) = 0;

 protected:
  ~IQmxReceiverClock() = default;
};

// timeGetTime and Sleep.
IQmxReceiverClock& SystemQmxReceiverClock();
