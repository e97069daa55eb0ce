// CBasePropertyPage as the class library has it, driven directly through IPropertyPage by a
// page class of this test program (its resources are the program's own).
#include <streams.h>
#include <winresrc.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "com_objects.h"
#include "test_dialog.h"

namespace {

using lumora::DialogControlKind;
using lumora::testing::ProbeObject;
using lumora::testing::RecordingSite;

constexpr int kLocalDialog = 201;
constexpr int kLocalTitle = 2001;
// SetUp registers no string under this number, so a page using it has no title.
constexpr int kUntitled = 2999;
// No template is registered under this number, which makes dialog creation fail.
constexpr int kNoDialog = 299;

// A page that writes its callbacks and selected window messages into a list, so the tests can
// check their order. The list belongs to the fixture and outlives the page, which lets a test read
// what happened during the last Release.
class LocalPage : public CBasePropertyPage {
 public:
  LocalPage(std::vector<std::string>* events, int dialog = kLocalDialog, int title = kLocalTitle)
      : CBasePropertyPage(NAME("Local page"), nullptr, dialog, title), events_(events) {
    // The page starts with one reference owned by its creator. Without it the count would begin at
    // zero, and the first QueryInterface and Release pair would delete the page.
    NonDelegatingAddRef();
  }

  HRESULT OnConnect(IUnknown* pUnknown) override { return Note("connect"); }
  HRESULT OnDisconnect() override { return Note("disconnect"); }
  HRESULT OnActivate() override { return Note("activate"); }
  HRESULT OnDeactivate() override { return Note("deactivate"); }
  HRESULT OnApplyChanges() override {
    Note("apply");
    // A test sets apply_result to make the commit fail; the event is noted either way.
    return apply_result;
  }
  INT_PTR OnReceiveMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_INITDIALOG) {
      // Records which handle is set at this moment: m_Dlg already names the dialog, while m_hwnd
      // is assigned only after the creating call returns. Code that runs during WM_INITDIALOG
      // therefore has to use m_Dlg.
      Note(std::string("init") + (m_Dlg == hwnd ? " m_Dlg" : "") +
           (m_hwnd == nullptr ? " before m_hwnd" : ""));
    }
    if (uMsg == WM_COMMAND) {
      char text[32];
      // The low word is the control and the high word its notification code, so EN_CHANGE from
      // control 1 reads "command 1 0x300".
      std::snprintf(text, sizeof(text), "command %d 0x%X", LOWORD(wParam), HIWORD(wParam));
      Note(text);
    }
    if (uMsg == WM_DESTROY) Note("destroy");
    // The message still goes to the base class, so recording does not change how the page behaves.
    return CBasePropertyPage::OnReceiveMessage(hwnd, uMsg, wParam, lParam);
  }

  // Sets the flag directly, without telling the page site.
  void MakeDirty() { m_bDirty = TRUE; }
  HWND dialog() const { return m_hwnd; }
  IPropertyPage* page() { return this; }
  HRESULT apply_result = S_OK;

 private:
  // Returns S_OK so that the simple overrides can record and succeed in one statement.
  HRESULT Note(const std::string& event) {
    events_->push_back(event);
    return S_OK;
  }
  std::vector<std::string>* events_;
};

// Registers one dialog template and one title for the program's own module, and creates the window
// that serves as the frame. The tests get a recording site and a probe object to connect.
class BasePropertyPage : public ::testing::Test {
 protected:
  void SetUp() override {
    const lumora::DialogControlTemplate controls[] = {
        {1, DialogControlKind::kEdit, WS_TABSTOP, "", {5, 5, 100, 17}},
        {2, DialogControlKind::kCheckBox, WS_TABSTOP, "Enable", {5, 20, 100, 30}},
    };
    // The template size is in dialog units; the page info test converts 210 by 120 into pixels.
    lumora::DialogTemplate dialog = {"", WS_CHILD | DS_CONTROL, {0, 0, 210, 120}, controls, 2};
    module_ = GetModuleHandleA(nullptr);
    ASSERT_TRUE(lumora::RegisterDialogTemplate(module_, MAKEINTRESOURCEA(kLocalDialog), dialog));
    const lumora::StringTableEntry title[] = {{kLocalTitle, "Local Page"}};
    ASSERT_TRUE(lumora::RegisterStringTable(module_, title, 1));
    InitCommonControls();
    // The frame is visible because IsWindowVisible on a child also depends on its parents.
    parent_ = CreateWindowExA(0, "Static", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    lumora::UnregisterModuleResources(module_);
  }
  // Empties the list while returning it, so a check sees only what happened since the previous
  // call.
  std::vector<std::string> TakeEvents() { return std::exchange(events_, {}); }
  void Connect(LocalPage* page) {
    IUnknown* objects[] = {object_.unknown()};
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
  }

  HINSTANCE module_ = nullptr;
  HWND parent_ = nullptr;
  std::vector<std::string> events_;
  RecordingSite site_;
  ProbeObject object_{{}};
  // The rectangle is 315 by 195 pixels, which is also the pixel size of the 210 by 120 template.
  RECT rect_{10, 20, 325, 215};
};

TEST_F(BasePropertyPage, AnswersForIPropertyPage) {
  auto* page = new LocalPage(&events_);
  IPropertyPage* asked = nullptr;
  EXPECT_EQ(page->QueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&asked)), S_OK);
  EXPECT_EQ(asked, page->page());
  // QueryInterface added a reference; it has to go before the final Release can return 0.
  asked->Release();
  void* other = nullptr;
  EXPECT_EQ(page->QueryInterface(IID_IPropertyPageSite, &other), E_NOINTERFACE);
  EXPECT_EQ(page->Release(), 0u);
}

TEST_F(BasePropertyPage, TakesOnePageSiteAndGivesItBackOnce) {
  auto* page = new LocalPage(&events_);
  EXPECT_EQ(page->SetPageSite(&site_), S_OK);
  // One reference is the fixture's own and the other is held by the page.
  EXPECT_EQ(site_.references(), 2u);
  // A second site is refused until the first is given back. The refused call takes no reference,
  // since a single SetPageSite(nullptr) brings the count back to 1.
  EXPECT_EQ(page->SetPageSite(&site_), E_UNEXPECTED);
  EXPECT_EQ(page->SetPageSite(nullptr), S_OK);
  EXPECT_EQ(site_.references(), 1u);
  EXPECT_EQ(page->SetPageSite(nullptr), E_UNEXPECTED);
  page->Release();
}

TEST_F(BasePropertyPage, SetObjectsConnectsOneObjectAndDisconnectsOnNone) {
  auto* page = new LocalPage(&events_);
  IUnknown* none[] = {nullptr};
  IUnknown* two[] = {object_.unknown(), object_.unknown()};
  EXPECT_EQ(page->SetObjects(1, nullptr), E_POINTER);
  EXPECT_EQ(page->SetObjects(1, none), E_POINTER);
  EXPECT_EQ(page->SetObjects(2, two), E_UNEXPECTED);
  // None of the three refused calls got as far as OnConnect.
  EXPECT_TRUE(TakeEvents().empty());
  Connect(page);
  EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"connect", "disconnect"}));
  page->Release();
}

TEST_F(BasePropertyPage, ActivateMakesTheDialogInTheParentAndForwardsItsMessages) {
  auto* page = new LocalPage(&events_);
  EXPECT_EQ(page->Activate(parent_, &rect_, FALSE), E_UNEXPECTED) << "no object yet";
  Connect(page);
  EXPECT_EQ(page->Activate(parent_, nullptr, FALSE), E_POINTER);
  // Drops the "connect" event so the next check starts with the activation.
  TakeEvents();
  ASSERT_EQ(page->Activate(parent_, &rect_, FALSE), S_OK);
  // The dialog is complete and has handled WM_INITDIALOG before OnActivate runs.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"init m_Dlg before m_hwnd", "activate"}));
  HWND dialog = page->dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetParent(dialog), parent_);
  EXPECT_TRUE(IsWindowVisible(dialog));
  RECT placed{};
  GetWindowRect(dialog, &placed);
  // Sizes are compared instead of positions, because GetWindowRect answers in screen coordinates
  // while rect_ is relative to the parent.
  EXPECT_EQ(placed.right - placed.left, rect_.right - rect_.left);
  EXPECT_EQ(placed.bottom - placed.top, rect_.bottom - rect_.top);
  EXPECT_EQ(page->Activate(parent_, &rect_, FALSE), E_UNEXPECTED) << "already active";

  lumora::DialogDriver driver(dialog);
  ASSERT_TRUE(driver.Type(1, "x"));
  ASSERT_TRUE(driver.Click(2));
  // Typing gives EN_SETFOCUS (0x100), EN_UPDATE (0x400) and EN_CHANGE (0x300). The click then
  // takes the focus away, so EN_KILLFOCUS (0x200) comes before BN_CLICKED (0) of the check box.
  EXPECT_EQ(TakeEvents(),
            (std::vector<std::string>{"command 1 0x100", "command 1 0x400", "command 1 0x300",
                                      "command 1 0x200", "command 2 0x0"}));
  EXPECT_EQ(page->Show(SW_HIDE), S_OK);
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_EQ(page->Show(SW_SHOWMAXIMIZED), E_INVALIDARG);
  EXPECT_EQ(page->Move(nullptr), E_POINTER);
  page->Deactivate();
  page->SetObjects(0, nullptr);
  page->Release();
}

TEST_F(BasePropertyPage, DeactivateCallsOnDeactivateThenDestroysTheDialog) {
  auto* page = new LocalPage(&events_);
  Connect(page);
  ASSERT_EQ(page->Activate(parent_, &rect_, FALSE), S_OK);
  HWND dialog = page->dialog();
  TakeEvents();
  EXPECT_EQ(page->Deactivate(), S_OK);
  // OnDeactivate comes first, while the controls still exist and can be read.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"deactivate", "destroy"}));
  EXPECT_FALSE(IsWindow(dialog));
  // Without a dialog, Deactivate, Show and Move are all refused in the same way.
  EXPECT_EQ(page->Deactivate(), E_UNEXPECTED);
  EXPECT_EQ(page->Show(SW_SHOW), E_UNEXPECTED);
  EXPECT_EQ(page->Move(&rect_), E_UNEXPECTED);
  page->SetObjects(0, nullptr);
  page->Release();
}

TEST_F(BasePropertyPage, ApplyCommitsOnlyADirtyPageWithAnObjectAndASite) {
  auto* page = new LocalPage(&events_);
  EXPECT_EQ(page->Apply(), E_UNEXPECTED) << "no object";
  Connect(page);
  EXPECT_EQ(page->Apply(), E_UNEXPECTED) << "no site";
  page->SetPageSite(&site_);
  TakeEvents();
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  // A clean page succeeds without calling OnApplyChanges.
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_TRUE(TakeEvents().empty()) << "a clean page has nothing to apply";
  page->MakeDirty();
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"apply"});
  // A successful commit clears the flag, so a second Apply would have nothing to do.
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  page->MakeDirty();
  page->apply_result = E_FAIL;
  EXPECT_EQ(page->Apply(), E_FAIL);
  EXPECT_EQ(page->IsPageDirty(), S_OK) << "a failed commit leaves the page dirty";
  page->SetObjects(0, nullptr);
  page->SetPageSite(nullptr);
  page->Release();
}

TEST_F(BasePropertyPage, PageInfoHasTheTitleOfTheStringTableAndTheTemplatesSize) {
  auto* page = new LocalPage(&events_);
  EXPECT_EQ(page->GetPageInfo(nullptr), E_POINTER);
  PROPPAGEINFO info{};
  ASSERT_EQ(page->GetPageInfo(&info), S_OK);
  EXPECT_EQ(info.cb, sizeof(PROPPAGEINFO));
  ASSERT_NE(info.pszTitle, nullptr);
  EXPECT_EQ(std::u16string(info.pszTitle), u"Local Page");
  // Horizontal units are quarters and vertical units eighths of the base character size, here 6 by
  // 13 pixels: 210 * 6 / 4 = 315 and 120 * 13 / 8 = 195.
  EXPECT_EQ(info.size.cx, 210 * 6 / 4);
  EXPECT_EQ(info.size.cy, 120 * 13 / 8);
  EXPECT_EQ(info.pszDocString, nullptr);
  EXPECT_EQ(info.pszHelpFile, nullptr);
  // The title is task memory that the caller owns.
  CoTaskMemFree(info.pszTitle);
  page->Release();

  auto* untitled = new LocalPage(&events_, kLocalDialog, kUntitled);
  // A missing title string is no failure: the call succeeds with an empty text, which still has to
  // be freed.
  ASSERT_EQ(untitled->GetPageInfo(&info), S_OK);
  EXPECT_EQ(std::u16string(info.pszTitle), u"");
  CoTaskMemFree(info.pszTitle);
  EXPECT_EQ(untitled->Help(nullptr), E_NOTIMPL);
  EXPECT_EQ(untitled->TranslateAccelerator(nullptr), E_NOTIMPL);
  untitled->Release();
}

TEST_F(BasePropertyPage, ActivateFailsWhenTheModuleHasNoSuchTemplate) {
  auto* page = new LocalPage(&events_, kNoDialog);
  Connect(page);
  TakeEvents();
  // The failed dialog creation is reported as E_OUTOFMEMORY. OnActivate is not called and m_hwnd
  // stays null, so no Deactivate is needed before the clean-up.
  EXPECT_EQ(page->Activate(parent_, &rect_, FALSE), E_OUTOFMEMORY);
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_EQ(page->dialog(), nullptr);
  page->SetObjects(0, nullptr);
  page->Release();
}

TEST_F(BasePropertyPage, LastReleaseLetsGoOfWhatAFrameLeft) {
  auto* page = new LocalPage(&events_);
  page->SetPageSite(&site_);
  Connect(page);
  ASSERT_EQ(page->Activate(parent_, &rect_, FALSE), S_OK);
  HWND dialog = page->dialog();
  TakeEvents();
  // The page is still active, connected and sited here. Its destruction must undo all three, and
  // in this order, so that OnDeactivate runs with the dialog and the object still present.
  // Afterwards only the saved handle, the event list and the site may be used.
  EXPECT_EQ(page->Release(), 0u);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"deactivate", "destroy", "disconnect"}));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(site_.references(), 1u);
}

}  // namespace
