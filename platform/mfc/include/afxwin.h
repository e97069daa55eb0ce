// MFC's window-side classes the module uses: the application object and extension modules,
// and the GDI wrappers (CDC, CFont, CBitmap, CBrush, CPen, CRect, CPoint, CSize).
#pragma once

#include <afx.h>
#include <wingdi.h>

#include <mfc/afxapp.h>
#include <mfc/afxgdi.h>
#include <mfc/afxgeom.h>
