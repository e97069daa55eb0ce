// The application object, extension-module records and module state. The platform has one
// process-wide application object at most; extension modules register themselves as they do
// with MFC so that their resources are found.
#pragma once

#include <mfc/afxbase.h>
#include <mfc/afxstr.h>

class CWinApp : public CObject {
 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }

  HINSTANCE m_hInstance = nullptr;
  LPCTSTR m_pszAppName = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = 0;

 private:
  CString m_strAppName;
};

// Sets up the application object's instance and command line, as MFC's start-up does for an
// executable; TRUE.
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
CWinApp* AFXAPI AfxGetApp();
LPCTSTR AFXAPI AfxGetAppName();
// The application's instance; without an application object, the first extension module
// initialised, else the main program.
HINSTANCE AFXAPI AfxGetInstanceHandle();
// Where resources are looked up first: the handle given to AfxSetResourceHandle, else the
// instance handle.
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized;
  HMODULE hModule;
  HMODULE hResource;
  void* pFirstSharedClass;
  void* pFirstSharedFactory;
};

BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Deletes the CDynLinkLibrary objects made for the module (MFC owns them after creation).
void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// Puts an extension module into the process's list of resource modules; created with new in
// the module's DllMain and deleted by AfxTermExtensionModule.
class CDynLinkLibrary : public CObject {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
};

// MFC switches module state on entry points of a DLL; there is one state here, so these
// are no-ops kept for the code that names them.
struct AFX_MODULE_STATE {
  BOOL m_bDLL;
};
AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState();
AFX_MODULE_STATE* AFXAPI AfxGetModuleState();
AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState();
#define AFX_MANAGE_STATE(p) ((void)(p))

// Headless: the text goes to the debugger output and the answer is IDOK.
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = 0, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = 0, UINT nIDHelp = UINT(-1));
