/*
 * Keeps one process-wide record of the application object, the resource handle override, the
 * loaded extension modules and their library objects, and answers the Afx global functions from
 * it. CWinApp and CDynLinkLibrary objects enter themselves on construction and leave on
 * destruction. AfxWinInit fills in the registered application, so that object has to exist first
 * for its arguments to be kept. A mutex guards the shared record, and it is not recursive, so
 * functions here release it before calling another that locks it.
 */
#include <afx.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// The process-wide records MFC keeps in its module state.
struct AppState {
  // Guards the fields below. The application's own members are written by AfxWinInit after the
  // lock is released.
  std::mutex lock;
  CWinApp* app = nullptr;
  // Null means that no override is set and AfxGetResourceHandle falls back to the instance handle.
  HINSTANCE resourceOverride = nullptr;
  // The entries are plain pointers; AfxTermExtensionModule deletes those that belong to the module
  // being ended.
  std::vector<CDynLinkLibrary*> libraries;
  std::vector<HMODULE> extensionModules;
};

// Building the record on first use lets a global CWinApp register during static initialization,
// whatever order the source files are initialized in.
AppState& State() {
  static AppState* state = new AppState();  // outlives every static destructor that may use it
  return *state;
}

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_strAppName(lpszAppName) {
  // The pointer refers to the text inside m_strAppName, so changing that string can leave it
  // dangling. A null name stays null here while the string becomes empty.
  m_pszAppName = lpszAppName == nullptr ? nullptr : m_strAppName.GetString();
  std::lock_guard<std::mutex> guard(State().lock);
  // The first application constructed stays registered; a later one does not replace it.
  if (State().app == nullptr) State().app = this;
}

CWinApp::~CWinApp() {
  std::lock_guard<std::mutex> guard(State().lock);
  if (State().app == this) State().app = nullptr;
}

// Succeeds even when no application is registered; the arguments are then dropped.
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
  (void)hPrevInstance;
  CWinApp* app = AfxGetApp();
  if (app != nullptr) {
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
  }
  return TRUE;
}

CWinApp* AFXAPI AfxGetApp() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().app;
}

LPCTSTR AFXAPI AfxGetAppName() {
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
}

// Prefers the application's handle, then the extension module registered first, then the module of
// the running executable.
HINSTANCE AFXAPI AfxGetInstanceHandle() {
  {
    std::lock_guard<std::mutex> guard(State().lock);
    if (State().app != nullptr && State().app->m_hInstance != nullptr) return State().app->m_hInstance;
    if (!State().extensionModules.empty()) return State().extensionModules.front();
  }
  return GetModuleHandleA(nullptr);
}

// The inner block ends the lock before AfxGetInstanceHandle takes it again; holding it across that
// call would deadlock.
HINSTANCE AFXAPI AfxGetResourceHandle() {
  {
    std::lock_guard<std::mutex> guard(State().lock);
    if (State().resourceOverride != nullptr) return State().resourceOverride;
  }
  return AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().resourceOverride = hInstResource;
}

BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  state.hModule = hModule;
  state.hResource = hModule;
  // A repeated call refreshes the handles in the caller's structure but adds no second list entry.
  if (!state.bInitialized) {
    std::lock_guard<std::mutex> guard(State().lock);
    State().extensionModules.push_back(hModule);
  }
  state.bInitialized = TRUE;
  return TRUE;
}

void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
  (void)bAll;
  // Matching libraries are gathered under the lock and deleted after it is released, because
  // ~CDynLinkLibrary takes the same lock and erases from the list being walked here.
  std::vector<CDynLinkLibrary*> owned;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    for (CDynLinkLibrary* library : State().libraries) {
      if (library->m_hModule == state.hModule) owned.push_back(library);
    }
    auto& modules = State().extensionModules;
    modules.erase(std::remove(modules.begin(), modules.end(), state.hModule), modules.end());
  }
  for (CDynLinkLibrary* library : owned) delete library;  // each destructor unlinks itself
  state.bInitialized = FALSE;
}

// An object whose module is later passed to AfxTermExtensionModule is deleted there, so it must
// come from new.
CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().libraries.push_back(this);
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().libraries.push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  std::lock_guard<std::mutex> guard(State().lock);
  auto& libraries = State().libraries;
  libraries.erase(std::remove(libraries.begin(), libraries.end(), this), libraries.end());
}

AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState() {
  static AFX_MODULE_STATE state{TRUE};
  return &state;
}

AFX_MODULE_STATE* AFXAPI AfxGetModuleState() { return AfxGetStaticModuleState(); }

AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState() { return AfxGetStaticModuleState(); }

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  (void)nType;
  (void)nIDHelp;
  AfxTrace("%s\n", lpszText == nullptr ? "" : lpszText);
  return 1;  // IDOK
}

// Text that cannot be loaded is replaced by its number, so id 101 is traced as "(string 101)".
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  if (!text.LoadString(nIDPrompt)) text.Format("(string %u)", nIDPrompt);
  return AfxMessageBox(text, nType, nIDHelp);
}
