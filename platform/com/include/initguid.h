// Including this before headers that use DEFINE_GUID makes those headers define their
// identifiers in this translation unit (weakly, so that a definition elsewhere is harmless).
// Headers already included before this one stay declarations, as on Windows.
#pragma once

#include <guiddef.h>

#ifndef INITGUID
#define INITGUID
#endif
#undef DEFINE_GUID
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  EXTERN_C const GUID name DECLSPEC_SELECTANY = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}
