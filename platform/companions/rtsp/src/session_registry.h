// The sessions behind the callers' 32-bit handles. A session stays alive while a call on it
// runs, so that an Abort from another thread never meets a session being released.
#pragma once

#include <memory>

#include <windef.h>

#include "rtsp_session.h"

namespace lumora_rtsp {

// A new session's handle (never 0), or 0 when none could be made.
LONG AddSession();
std::shared_ptr<RtspSession> FindSession(const LONG* handle);
// Takes the session out of the table; it ends when its last call returns.
std::shared_ptr<RtspSession> RemoveSession(LONG handle);

}  // namespace lumora_rtsp
