// The module's one application object and its class-library extension state.
#pragma once

#include <afxdllx.h>

class CLumoraDsFiltersApp {
 public:
  virtual BOOL InitInstance() { return TRUE; }
};

extern CLumoraDsFiltersApp theApp;
extern AFX_EXTENSION_MODULE g_extensionModule;
