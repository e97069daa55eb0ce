// MFC's handle maps: from a GDI handle or HDC to the C++ wrapper that owns it (permanent,
// process-wide, kept by Attach/Detach) or to a temporary wrapper made on demand by
// FromHandle. Temporary wrappers belong to the thread that asked; they never delete their
// handle and are dropped once their handle is gone, or when the thread ends.
#pragma once

#include <afxwin.h>

namespace lumora::mfc {

void AddPermanent(const void* handle, CObject* wrapper);
void RemovePermanent(const void* handle, const CObject* wrapper);
CObject* FindPermanent(const void* handle);

// The wrapper's class follows the object's type (CFont for a font, ...).
CGdiObject* TemporaryGdiObject(HGDIOBJ handle);
CDC* TemporaryDC(HDC handle);

}  // namespace lumora::mfc
