// The COM umbrella: types, IUnknown, the object interfaces and the runtime functions.
#pragma once

#include <windef.h>
#include <winerror.h>
#include <guiddef.h>
#include <wtypes.h>
#include <unknwn.h>
#include <objidl.h>
#include <combaseapi.h>
#include <wchar_util.h>
