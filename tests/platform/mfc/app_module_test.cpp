/*
 * Checks the MFC-style module layer: extension module setup, the application object, debugger
 * output and string resources. The modules are made-up handle values, which the tests compare or
 * use as keys for registered resources. The current instance and resource handles are shared by
 * the whole process, so a test that sets the resource handle puts it back to null before it ends.
 */
#include <gtest/gtest.h>

#include <afxdllx.h>
#include <debugapi.h>
#include <winresrc.h>

#include <string>

namespace {

HMODULE FakeModule(uintptr_t n) { return reinterpret_cast<HMODULE>(n); }

// What an extension module's DllMain does at attach and detach: the CDynLinkLibrary made at
// attach is owned by the class library and freed by AfxTermExtensionModule (ASan checks it).
TEST(ExtensionModule, InitCreatesLibraryAndTermFreesIt) {
  AFX_EXTENSION_MODULE state{};
  HMODULE module = FakeModule(0x1000);
  ASSERT_TRUE(AfxInitExtensionModule(state, module));
  EXPECT_TRUE(state.bInitialized);
  EXPECT_EQ(state.hModule, module);
  new CDynLinkLibrary(state);
  EXPECT_EQ(AfxGetInstanceHandle(), module);
  EXPECT_EQ(AfxGetResourceHandle(), module);
  AfxTermExtensionModule(state);
  EXPECT_FALSE(state.bInitialized);
  EXPECT_NE(AfxGetInstanceHandle(), module);
}

TEST(ApplicationObject, RegistersItselfAndGivesItsInstance) {
  class App : public CWinApp {
   public:
    App() : CWinApp("test app") {}
    // True for the first call only, so the check below fails if AfxWinInit has already run it.
    BOOL InitInstance() override { return ++inits == 1; }
    int inits = 0;
  };
  EXPECT_EQ(AfxGetApp(), nullptr);
  {
    App app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_STREQ(AfxGetAppName(), "test app");
    AfxWinInit(FakeModule(0x2000), nullptr, nullptr, 0);
    EXPECT_EQ(AfxGetInstanceHandle(), FakeModule(0x2000));
    EXPECT_TRUE(AfxGetApp()->InitInstance());
    AfxSetResourceHandle(FakeModule(0x3000));
    EXPECT_EQ(AfxGetResourceHandle(), FakeModule(0x3000));
    AfxSetResourceHandle(nullptr);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(Diagnostics, TraceAndMessageBoxGoToTheDebuggerOutput) {
  lumora::platform::DebugOutputCapture capture;
  TRACE("frame %d of %s\n", 7, "clip");
  EXPECT_TRUE(capture.Contains("frame 7 of clip"));
  EXPECT_EQ(AfxMessageBox("Disk is full", MB_OK), IDOK);
  EXPECT_TRUE(capture.Contains("Disk is full"));
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ASSERT(1 + 1 == 3);  // reported, not fatal
  EXPECT_TRUE(capture.Contains("Assertion failed"));
}

// CString::LoadString reads the resource module's string table, whatever the length.
TEST(ResourceStrings, LoadStringReadsTheResourceModulesTable) {
  HINSTANCE module = FakeModule(0x4000);
  const std::string longText(1000, 'w');
  // The second entry points into longText, which stays alive until after the table is
  // unregistered.
  const lumora::StringTableEntry entries[] = {{101, "接続できません"}, {102, longText.c_str()}};
  ASSERT_TRUE(lumora::RegisterStringTable(module, entries, 2));
  AfxSetResourceHandle(module);
  CString text;
  EXPECT_TRUE(text.LoadString(101));
  EXPECT_STREQ(text, "接続できません");
  EXPECT_TRUE(text.LoadString(102));
  EXPECT_EQ(text.GetLength(), 1000);
  // An id that is not in the table makes the load fail.
  EXPECT_FALSE(text.LoadString(103));
  AfxSetResourceHandle(nullptr);
  lumora::UnregisterModuleResources(module);
}

}  // namespace
