// The Microsoft <io.h> names (_access, _unlink, _lseeki64, ...) live with the other run-time
// names.
#pragma once

#include <wincrt.h>
