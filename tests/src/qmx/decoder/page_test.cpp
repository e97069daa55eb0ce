// The decoder's property page in the headless property frame, driven as a user: the eight
// sizes in order with the decoder's own selected, Apply's calls in their order, and the flush
// button acting at once.
#include <gtest/gtest.h>

#include <property_frame.h>

#include <memory>
#include <string>
#include <vector>

#include "decoder_test_support.h"
#include "lumora/class_ids.h"
#include "registered_module.h"

namespace qmxdectest {
namespace {

// The dialog driver finds the page's controls by these numbers, so they must stay equal to the
// control ids in the page's dialog.
constexpr int kStretch = 1003, kSize = 1004, kBottomUp = 1005, kFlush = 1009;

// A decoder stand-in that records what the page asks and sets, in order.
class RecordingDecoder : public IQmxDecoder, public ISpecifyPropertyPages {
 public:
  // One entry per recorded call, its name followed by its arguments. Tests compare the whole
  // vector, so an extra, missing or reordered call fails them.
  std::vector<std::string> calls;
  // What the getters answer. The put methods only record and leave these alone, so a test sets
  // them before it opens the page.
  LONG width = 720, height = 480, standard = 0, sizeIndex = 0, stretch = 1, bottomUp = 1;
  // Starts at 1 for the owner's own reference. Release never deletes, since the object is a local
  // or a fixture member; a count back at 1 means that everything the page took has been released.
  ULONG references = 1;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // Both bases derive from IUnknown, so a request for IUnknown has to pick one of them. It gets
    // the same pointer as IQmxDecoder each time, as COM's identity rule demands.
    if (riid == IID_IUnknown || riid == IID_IQmxDecoder) {
      *ppv = static_cast<IQmxDecoder*>(this);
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
  STDMETHODIMP_(ULONG) Release() override { return --references; }
  STDMETHODIMP GetPages(CAUUID* pages) override {
    pages->cElems = 1;
    // By COM's contract the caller frees this array with CoTaskMemFree, so it has to come from the
    // COM allocator.
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    pages->pElems[0] = CLSID_QmxDecoderProperties;
    return S_OK;
  }
  STDMETHODIMP FlushQueue(BOOL clearTime) override { return Note("FlushQueue " + std::to_string(clearTime)); }
  STDMETHODIMP PauseDelivery() override { return Note("PauseDelivery"); }
  STDMETHODIMP ResumeDelivery() override { return Note("ResumeDelivery"); }
  STDMETHODIMP StepForward() override { return Note("StepForward"); }
  STDMETHODIMP StepBackward() override { return Note("StepBackward"); }
  STDMETHODIMP get_CurrentTime(char* buffer) override { return buffer[0] = '\0', S_OK; }
  STDMETHODIMP get_QueueCount(LONG* count) override { return *count = 0, S_OK; }
  STDMETHODIMP Step() override { return Note("Step"); }
  STDMETHODIMP get_VideoSize(LONG* s, LONG* i) override { return *s = standard, *i = sizeIndex, S_OK; }
  STDMETHODIMP put_VideoSize(LONG s, LONG i) override {
    return Note("put_VideoSize " + std::to_string(s) + " " + std::to_string(i));
  }
  STDMETHODIMP get_OutputSize(LONG* w, LONG* h) override { return *w = width, *h = height, S_OK; }
  STDMETHODIMP put_OutputSize(LONG w, LONG h) override {
    return Note("put_OutputSize " + std::to_string(w) + "x" + std::to_string(h));
  }
  STDMETHODIMP get_Stretch(LONG* v) override { return *v = stretch, S_OK; }
  STDMETHODIMP put_Stretch(LONG v) override { return Note("put_Stretch " + std::to_string(v)); }
  STDMETHODIMP get_BottomUp(LONG* v) override { return *v = bottomUp, S_OK; }
  STDMETHODIMP put_BottomUp(LONG v) override { return Note("put_BottomUp " + std::to_string(v)); }
  STDMETHODIMP put_FrameRate(ULONG v) override { return Note("put_FrameRate " + std::to_string(v)); }
  STDMETHODIMP get_FrameRate(ULONG* v) override { return *v = 0, S_OK; }

 private:
  // Returns S_OK whatever the arguments, so the page under test meets no failing setter here.
  HRESULT Note(const std::string& call) {
    calls.push_back(call);
    return S_OK;
  }
};

// The order matters: four NTSC sizes, then four PAL sizes, so an entry's position is 4 x standard
// + size index. Standard 1 with size index 2 is entry 6, "PAL ( 240 x 192 )".
const std::vector<std::string> kSizes = {"NTSC ( 720 x 480 )", "NTSC ( 360 x 240 )", "NTSC ( 240 x 160 )",
                                         "NTSC ( 180 x 120 )", "PAL ( 720 x 576 )",  "PAL ( 360 x 288 )",
                                         "PAL ( 240 x 192 )",  "PAL ( 180 x 144 )"};

class DecoderPage : public DecoderGraph {
 protected:
  void SetUp() override {
    DecoderGraph::SetUp();
    // The property frame creates the page from its class id, so the class is registered before a
    // test opens a page. TearDown goes the other way round: the frame closes first, then the
    // module goes, then the graph with the decoder.
    module_ = std::make_unique<lumora::test::RegisteredModule>(std::initializer_list<CLSID>{CLSID_QmxDecoderProperties});
    ASSERT_TRUE(module_->ok()) << LUMORA_MODULE_PATH;
  }
  void TearDown() override {
    frame_.Close();
    module_.reset();
    DecoderGraph::TearDown();
  }
  // The page belongs to frame_ and is valid only while that stays open. The checks are EXPECT
  // because gtest's ASSERT macros return without a value and do not compile in a function that
  // returns a reference.
  lumora::PropertyFramePage& Open(IUnknown* object) {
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

TEST_F(DecoderPage, ShowsTheEightSizesAndSelectsTheDecodersStandardAndSizeIndex) {
  struct Case {
    LONG standard, sizeIndex;
    // The last two cases lie outside the list: standard 2 selects as standard 0 does, and size
    // index 9 selects entry 1, the remainder of 9 divided by 4.
    int selection;
  } cases[] = {{0, 0, 0}, {0, 3, 3}, {1, 0, 4}, {1, 2, 6}, {1, 3, 7}, {2, 3, 3}, {0, 9, 1}};
  for (const Case& c : cases) {
    RecordingDecoder decoder;
    decoder.standard = c.standard;
    decoder.sizeIndex = c.sizeIndex;
    // Stretch is off while the row order keeps its default of 1, so the two check boxes must show
    // different states and a page that mixed them up would fail.
    decoder.stretch = 0;
    lumora::PropertyFrame frame;
    // The cast is needed: with two interface bases the conversion to IUnknown would be ambiguous.
    ASSERT_EQ(S_OK, frame.OpenFor(static_cast<IQmxDecoder*>(&decoder)));
    ASSERT_EQ(S_OK, frame.page(0).Activate());
    const auto size = frame.page(0).Driver().ReadBack(kSize);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->items, kSizes);
    EXPECT_EQ(size->selection, c.selection) << c.standard << "/" << c.sizeIndex;
    EXPECT_EQ(frame.page(0).Driver().ReadBack(kStretch)->checked, BST_UNCHECKED);
    EXPECT_EQ(frame.page(0).Driver().ReadBack(kBottomUp)->checked, BST_CHECKED);
    // Closed by hand before the object goes out of scope, because the reference count is only
    // meaningful once the page has been let go.
    frame.Close();
    EXPECT_EQ(decoder.references, 1u) << "the page let the decoder go";
  }
}

TEST_F(DecoderPage, ApplyWritesStretchSizeAndRowOrderInThatOrder) {
  lumora::PropertyFramePage& page = Open(static_cast<IQmxDecoder*>(&recording_));
  EXPECT_EQ(page.title(), u"QMX Decoder");
  lumora::DialogDriver driver = page.Driver();
  ASSERT_TRUE(driver.Pick(kSize, "PAL ( 240 x 192 )"));
  // Both options start at 1, so one click on each box turns them to 0, the values expected after
  // Apply.
  ASSERT_TRUE(driver.Click(kStretch));
  ASSERT_TRUE(driver.Click(kBottomUp));
  EXPECT_TRUE(recording_.calls.empty()) << "nothing before Apply";
  // S_OK means that there are changes to apply; a page without any answers S_FALSE.
  EXPECT_EQ(S_OK, page.page()->IsPageDirty());
  EXPECT_GT(page.dirty_count(), 0) << "the site hears of the change";
  ASSERT_EQ(S_OK, page.Apply());
  EXPECT_EQ(recording_.calls, (std::vector<std::string>{"put_Stretch 0", "put_VideoSize 1 2", "put_OutputSize 240x192",
                                                        "put_BottomUp 0"}));
}

// A host that set 640 x 480 sees its standard's entry; Apply makes the output the entry's size.
TEST_F(DecoderPage, ApplyingTheSelectedEntryReplacesAHostsOutputSize) {
  // None of the eight entries is 640 x 480. The selection follows the standard and size index
  // instead, which gives entry 0.
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(640, 480));
  lumora::PropertyFramePage& page = Open(static_cast<IBaseFilter*>(decoder_));
  EXPECT_EQ(page.Driver().ReadBack(kSize)->selection, 0);
  // Only the stretch box is touched. The output still becomes 720 x 480, because Apply writes the
  // selected size along with the other settings.
  ASSERT_TRUE(page.Driver().Click(kStretch));
  ASSERT_EQ(S_OK, page.Apply());
  LONG width = 0, height = 0, stretch = 1;
  decoder_->get_OutputSize(&width, &height);
  decoder_->get_Stretch(&stretch);
  EXPECT_EQ(width, 720);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(stretch, 0);
}

TEST_F(DecoderPage, TheFlushButtonEmptiesTheQueueAtOnce) {
  Start();
  // With delivery held the four pictures cannot leave by themselves, so a count of 0 after the
  // click comes from the flush.
  HoldDelivery();
  ASSERT_EQ(S_OK, Push(Frame(GreyGroup(4), 0x10, Times(4, 100), kFastRate)));
  ASSERT_EQ(QueueCount(), 4);
  lumora::PropertyFramePage& page = Open(static_cast<IBaseFilter*>(decoder_));
  ASSERT_TRUE(page.Driver().Click(kFlush));
  EXPECT_EQ(QueueCount(), 0) << "without Apply";
  EXPECT_EQ(S_OK, page.page()->IsPageDirty());

  // An empty queue does not tell which argument the button passed. A second frame on the recording
  // decoder shows that it is 0.
  lumora::PropertyFrame recorded;
  ASSERT_EQ(S_OK, recorded.OpenFor(static_cast<IQmxDecoder*>(&recording_)));
  ASSERT_EQ(S_OK, recorded.page(0).Activate());
  ASSERT_TRUE(recorded.page(0).Driver().Click(kFlush));
  EXPECT_EQ(recording_.calls, (std::vector<std::string>{"FlushQueue 0"}));
  recorded.Close();
}

}  // namespace
}  // namespace qmxdectest
