// Extension-module support: AFX_EXTENSION_MODULE, AfxInitExtensionModule,
// AfxTermExtensionModule and CDynLinkLibrary (the module writes its own DllMain).
#pragma once

#include <afxwin.h>
