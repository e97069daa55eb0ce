// The Win32 surface the module is written against, over Linux.
#pragma once

#include <windef.h>
#include <winerror.h>
#include <errhandlingapi.h>
#include <handleapi.h>
#include <synchapi.h>
#include <processthreadsapi.h>
#include <sysinfoapi.h>
#include <timezoneapi.h>
#include <profileapi.h>
#include <memoryapi.h>
#include <heapapi.h>
#include <fileapi.h>
#include <drivepath.h>
#include <debugapi.h>
#include <libloaderapi.h>
#include <winreg.h>
#include <winuser.h>
#include <mmsystem.h>
#include <wincrt.h>
