// The DirectShow umbrella for hosts: interfaces, types, identifiers, results and events.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <ocidl.h>
#include <olectl.h>
#include <strmif.h>
#include <control.h>
#include <uuids.h>
#include <amvideo.h>
#include <mmreg.h>
#include <evcode.h>
#include <vfwmsgs.h>
#include <errors.h>
