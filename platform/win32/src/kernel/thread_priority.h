// Windows thread priorities on Linux, as far as an unprivileged process may go.
#pragma once

#include <sys/types.h>

namespace lumora::platform {

bool IsValidThreadPriority(int priority);
// Best effort: refusals by the system are ignored (the value is still remembered by the
// caller), so a priority call never fails for lack of privileges.
void ApplyThreadPriority(pid_t system_tid, int priority);

}  // namespace lumora::platform
