// The millisecond tick and the sleep the WZF reader paces its frames with. They are handed in,
// so that the frame builder's pacing and the reading loop are tested on a clock of the test's
// own.
#pragma once

#include <windows.h>

class IWzfTicks {
 public:
  // The multimedia timer's milliseconds; wraps at 2^32.
  virtual DWORD Now() = 0;
  virtual void Sleep(DWORD milliseconds) = 0;

 protected:
  ~IWzfTicks() = default;
};

// timeGetTime and the thread's sleep.
class CSystemWzfTicks final : public IWzfTicks {
 public:
  DWORD Now() override;
  void Sleep(DWORD milliseconds) override;
};
