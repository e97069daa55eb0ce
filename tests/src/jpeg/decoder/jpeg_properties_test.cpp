// The JPEG decoder's property page, created from the registered module by the headless
// property frame and driven like a user: filled from the decoder, selecting the size entry by
// pixel count, and writing nothing before Apply, then everything in its order.
#include <gtest/gtest.h>

#include <dshow_sinks.h>
#include <property_frame.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "jpeg/decoder/jpeg_decoder.h"
#include "jpeg_test_support.h"
#include "lumora/class_ids.h"
#include "registered_module.h"

namespace jpegtest {
namespace {

// Control ids that the tests hand to the driver's ReadBack, Pick, Click and Type. kSize is read as
// a list with a selection, kLogFile as text, and kStretch, kFlip and kLog by their check state.
constexpr int kStretch = 1003, kSize = 1004, kFlip = 1005, kLog = 1007, kLogFile = 1008;

// A decoder stand-in that records what the page asks and sets, in order.
class RecordingDecoder : public IJPEGDecoder, public IJPEGDecoderLog, public ISpecifyPropertyPages {
 public:
  // Only the put_ methods add entries. The getters leave no trace, so an empty list means nothing
  // was written, however much the page has read.
  std::vector<std::string> calls;
  // What the getters report. The setters record their call without changing these, so a test sets
  // them before it opens the page, and they keep those values after Apply.
  LONG width = 640, height = 480, stretch = 1, flip = 0, logMode = 0;
  std::string logFile;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // IUnknown is answered through the IJPEGDecoder base. Each of the three interfaces brings its
    // own IUnknown, so a direct cast would be ambiguous, and COM identity needs the same pointer
    // on every query.
    if (riid == IID_IUnknown || riid == IID_IJPEGDecoder) {
      *ppv = static_cast<IJPEGDecoder*>(this);
    } else if (riid == IID_IJPEGDecoderLog) {
      *ppv = static_cast<IJPEGDecoderLog*>(this);
    } else if (riid == IID_ISpecifyPropertyPages) {
      *ppv = static_cast<ISpecifyPropertyPages*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
  // Reaching zero deletes nothing, because the object lives on the stack or in the fixture. The
  // count is there to be checked.
  STDMETHODIMP_(ULONG) Release() override { return --references; }
  // Starts at 1 for the owner, so balanced AddRef and Release calls bring it back to 1.
  ULONG references = 1;

  STDMETHODIMP GetPages(CAUUID* pages) override {
    pages->cElems = 1;
    // COM's rule for GetPages: the array comes from the task allocator and the caller frees it.
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    pages->pElems[0] = CLSID_JpegDecoderPropertyPage;
    return S_OK;
  }
  STDMETHODIMP get_OutputSize(LONG* w, LONG* h) override {
    *w = width;
    *h = height;
    return S_OK;
  }
  STDMETHODIMP put_OutputSize(LONG w, LONG h) override {
    calls.push_back("put_OutputSize " + std::to_string(w) + "x" + std::to_string(h));
    return S_OK;
  }
  // The comma operator stores the value first and then yields S_OK as the result.
  STDMETHODIMP get_Stretch(LONG* v) override { return *v = stretch, S_OK; }
  STDMETHODIMP put_Stretch(LONG v) override { return Put("put_Stretch", v); }
  STDMETHODIMP get_FlipVertical(LONG* v) override { return *v = flip, S_OK; }
  STDMETHODIMP put_FlipVertical(LONG v) override { return Put("put_FlipVertical", v); }
  STDMETHODIMP get_IncrementalInput(LONG* v) override { return *v = 0, S_OK; }
  STDMETHODIMP put_IncrementalInput(LONG v) override { return Put("put_IncrementalInput", v); }
  STDMETHODIMP get_AutoResize(LONG* v) override { return *v = 0, S_OK; }
  STDMETHODIMP put_AutoResize(LONG v) override { return Put("put_AutoResize", v); }
  STDMETHODIMP get_OutputBuffers(LONG* v) override { return *v = 1, S_OK; }
  STDMETHODIMP put_OutputBuffers(LONG v) override { return Put("put_OutputBuffers", v); }
  STDMETHODIMP get_LogMode(LONG* v) override { return *v = logMode, S_OK; }
  STDMETHODIMP put_LogMode(LONG v) override { return Put("put_LogMode", v); }
  STDMETHODIMP get_LogFile(char* path) override {
    // No length is passed, so the caller's buffer must hold logFile.size() + 1 characters. An
    // empty logFile writes just the terminating zero.
    std::copy(logFile.begin(), logFile.end(), path);
    path[logFile.size()] = '\0';
    return S_OK;
  }
  STDMETHODIMP put_LogFile(const char* path) override {
    calls.push_back(std::string("put_LogFile ") + path);
    return S_OK;
  }

 private:
  // Builds entries such as "put_Stretch 0". The tests compare these strings exactly, so the format
  // is part of what they expect.
  HRESULT Put(const char* name, LONG value) {
    calls.push_back(std::string(name) + " " + std::to_string(value));
    return S_OK;
  }
};

class DecoderPage : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(module_ok()) << LUMORA_MODULE_PATH;
  }
  void TearDown() override {
    // The frame goes first: its page was created from the module and refers to the decoder, so
    // both must still exist while it closes.
    frame_.Close();
    module_.reset();
    GraphTest::TearDown();
  }
  bool module_ok() {
    // The list type is spelled out because make_unique cannot deduce a bare braced list.
    module_ = std::make_unique<lumora::test::RegisteredModule>(std::initializer_list<CLSID>{CLSID_JpegDecoderPropertyPage});
    return module_->ok();
  }
  lumora::PropertyFramePage& Open(IUnknown* object) {
    // EXPECT is used since ASSERT returns void, which a function returning a reference cannot do.
    EXPECT_EQ(S_OK, frame_.OpenFor(object));
    EXPECT_EQ(frame_.page_count(), 1u);
    lumora::PropertyFramePage& page = frame_.page(0);
    EXPECT_EQ(S_OK, page.Activate());
    return page;
  }

  std::unique_ptr<lumora::test::RegisteredModule> module_;
  RecordingDecoder recording_;  // outlives the frame, which TearDown closes
  lumora::PropertyFrame frame_;
};

TEST_F(DecoderPage, ShowsTheDecodersSettingsAndSelectsTheSizeByPixelCount) {
  HRESULT hr = E_FAIL;
  ComPtr<IBaseFilter> filter(static_cast<CJpegDecoder*>(CJpegDecoder::CreateInstance(nullptr, &hr)));
  auto* decoder = static_cast<CJpegDecoder*>(filter.Get());
  decoder->put_OutputSize(480, 160);  // as many pixels as QVGA
  decoder->put_Stretch(0);
  decoder->put_FlipVertical(1);
  decoder->put_LogMode(1);
  decoder->put_LogFile("C:\\logs\\jpeg.txt");
  lumora::PropertyFramePage& page = Open(filter.Get());
  EXPECT_EQ(page.title(), u"JPEG Decoder");
  const auto size = page.Driver().ReadBack(kSize);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->items, (std::vector<std::string>{"QVGA (320 x 240)", "VGA (640 x 480)", "4VGA (960 x 720)",
                                                   "QU-VGA (1280 x 960)"}));
  // 480 x 160 and 320 x 240 both give 76,800 pixels, so entry 0 is selected although neither side
  // matches.
  EXPECT_EQ(size->selection, 0);
  EXPECT_EQ(page.Driver().ReadBack(kStretch)->checked, BST_UNCHECKED);
  EXPECT_EQ(page.Driver().ReadBack(kFlip)->checked, BST_CHECKED);
  EXPECT_EQ(page.Driver().ReadBack(kLog)->checked, BST_CHECKED);
  EXPECT_EQ(page.Driver().ReadBack(kLogFile)->text, "C:\\logs\\jpeg.txt");
}

TEST_F(DecoderPage, SizesOfTheOtherEntriesAreSelectedToo) {
  // The last case differs in shape from its entry: 1920 x 640 and 1280 x 960 are both 1,228,800
  // pixels.
  for (auto [width, height, entry] : {std::tuple{640, 480, 1}, {960, 720, 2}, {1280, 960, 3}, {1920, 640, 3}}) {
    RecordingDecoder decoder;
    decoder.width = width;
    decoder.height = height;
    lumora::PropertyFrame frame;
    // The cast picks one of the decoder's several IUnknown bases; without it the conversion would
    // be ambiguous.
    ASSERT_EQ(S_OK, frame.OpenFor(static_cast<IJPEGDecoder*>(&decoder)));
    ASSERT_EQ(S_OK, frame.page(0).Activate());
    EXPECT_EQ(frame.page(0).Driver().ReadBack(kSize)->selection, entry) << width << "x" << height;
    frame.Close();
    // Checked only after Close, when the references taken for the page must be gone. A leaked one
    // would leave the count above 1.
    EXPECT_EQ(decoder.references, 1u);
  }
}

// Nothing reaches the decoder while the user works; Apply writes size, stretch, row order,
// then log mode and log file.
TEST_F(DecoderPage, WritesOnApplyOnlyInItsOrder) {
  RecordingDecoder& decoder = recording_;
  lumora::PropertyFramePage& page = Open(static_cast<IJPEGDecoder*>(&decoder));
  lumora::DialogDriver driver = page.Driver();
  ASSERT_TRUE(driver.Pick(kSize, "4VGA (960 x 720)"));
  // The decoder reports stretch 1 and flip 0, so one click on each turns them into the 0 and 1
  // expected below.
  ASSERT_TRUE(driver.Click(kStretch));
  ASSERT_TRUE(driver.Click(kFlip));
  ASSERT_TRUE(driver.Click(kLog));
  ASSERT_TRUE(driver.Type(kLogFile, "D:\\jpeg.log"));
  EXPECT_TRUE(decoder.calls.empty());
  // S_OK means changed; an unchanged page would answer S_FALSE.
  EXPECT_EQ(S_OK, page.page()->IsPageDirty());
  ASSERT_EQ(S_OK, page.Apply());
  // The whole list is compared, so a write to incremental input, auto resize or output buffers
  // would fail the test too.
  EXPECT_EQ(decoder.calls, (std::vector<std::string>{"put_OutputSize 960x720", "put_Stretch 0", "put_FlipVertical 1",
                                                     "put_LogMode 1", "put_LogFile D:\\jpeg.log"}));
  EXPECT_EQ(page.dirty_count(), 0) << "the page marks itself changed without telling the site";
}

// A typed size selects no entry; the size read when the page opened is written back.
TEST_F(DecoderPage, SizeOfNoEntryIsShownAsTextAndKept) {
  RecordingDecoder& decoder = recording_;
  decoder.width = 720;
  decoder.height = 480;
  lumora::PropertyFramePage& page = Open(static_cast<IJPEGDecoder*>(&decoder));
  const auto size = page.Driver().ReadBack(kSize);
  // 720 x 480 is 345,600 pixels, between VGA's 307,200 and 4VGA's 691,200, so no entry matches.
  EXPECT_EQ(size->selection, -1);
  EXPECT_EQ(size->text, "720 x 480");
  ASSERT_TRUE(page.Driver().Click(kStretch));
  ASSERT_EQ(S_OK, page.Apply());
  ASSERT_FALSE(decoder.calls.empty());
  // The size is the first thing Apply writes, hence index 0.
  EXPECT_EQ(decoder.calls[0], "put_OutputSize 720x480");
}

// Only mode 1 shows as checked: a decoder in mode 2 comes back in mode 0 after Apply.
TEST_F(DecoderPage, LogModeTwoShowsUncheckedAndApplyMakesItZero) {
  HRESULT hr = E_FAIL;
  ComPtr<IBaseFilter> filter(static_cast<CJpegDecoder*>(CJpegDecoder::CreateInstance(nullptr, &hr)));
  auto* decoder = static_cast<CJpegDecoder*>(filter.Get());
  decoder->put_LogMode(2);
  lumora::PropertyFramePage& page = Open(filter.Get());
  EXPECT_EQ(page.Driver().ReadBack(kLog)->checked, BST_UNCHECKED);
  ASSERT_TRUE(page.Driver().Pick(kSize, "QU-VGA (1280 x 960)"));
  ASSERT_EQ(S_OK, page.Apply());
  // Starting values differ from the expected ones, so a getter that stored nothing would be
  // noticed.
  LONG mode = -1, width = 0, height = 0;
  decoder->get_LogMode(&mode);
  decoder->get_OutputSize(&width, &height);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 960);
}

// An object without the decoder's interfaces is refused, so the frame leaves the page out.
TEST_F(DecoderPage, ObjectWithoutTheDecoderInterfacesIsRefused) {
  ComPtr<IBaseFilter> other(new lumora::sinks::CaptureSink());
  IUnknown* object = other.Get();
  // The page class is named directly here. Open still succeeds when the page refuses the object;
  // only the page count shows it.
  ASSERT_EQ(S_OK, frame_.Open(1, &object, 1, &CLSID_JpegDecoderPropertyPage));
  EXPECT_EQ(frame_.page_count(), 0u);
}

}  // namespace
}  // namespace jpegtest
