// Definitions of the COM interface identifiers declared with DEFINE_GUID.
#include <initguid.h>

#include <unknwn.h>
#include <objidl.h>
#include <oaidl.h>
#include <ocidl.h>
