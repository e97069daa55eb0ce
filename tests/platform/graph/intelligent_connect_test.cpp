// Connect and Render through registered filters: a test module registers two transforms of
// different merit through AMovieDllRegisterServer2, and the graph has to pick.
#include "graph_fixture.h"
#include "module/merit_module.h"
#include "test_filters.h"

#include "graph/guid_text.h"

#include <dshow_sinks.h>
#include <winreg.h>

namespace graphtest {
namespace {

using lumora::sinks::CaptureSink;

constexpr LONG kFrameSize = 64;

// Any failure to open counts as absent, not only a missing key.
bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// GetProcAddress's FARPROC, as the untyped address every export is cast from.
void* Export(HMODULE module, const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); }

std::string ClsidKey(const GUID& clsid) { return "CLSID\\" + lumora::dshow::GuidToString(clsid); }

std::string InstanceKey(const GUID& clsid) {
  return ClsidKey(CLSID_LegacyAmFilterCategory) + "\\Instance\\" + lumora::dshow::GuidToString(clsid);
}

// The registered filters' code lives in a module that each test loads and unloads. No filter
// object may outlive it, and this decides the order of TearDown.
class IntelligentConnectTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    module_ = LoadLibraryA(GRAPH_MERIT_MODULE);
    // When an assertion here fails, gtest skips the test body but still calls TearDown, which is
    // why TearDown checks each pointer for null.
    ASSERT_NE(nullptr, module_);
    auto reg = reinterpret_cast<HRESULT (*)()>(Export(module_, "DllRegisterServer"));
    unregister_ = reinterpret_cast<HRESULT (*)()>(Export(module_, "DllUnregisterServer"));
    setHighRefuses_ = reinterpret_cast<MeritModuleSetHighRefusesFn>(Export(module_, MERIT_MODULE_SET_HIGH_REFUSES));
    ASSERT_NE(nullptr, reg);
    ASSERT_NE(nullptr, unregister_);
    ASSERT_NE(nullptr, setHighRefuses_);
    ASSERT_EQ(S_OK, reg());
  }

  void TearDown() override {
    // Filters and graph go first: releasing a filter made by the module runs the module's code,
    // which must still be loaded.
    keep_.clear();
    graph_ = ComRef<IGraphBuilder>();
    // The switch is a global in the module and would carry over to the next test if the module
    // stayed in memory.
    if (setHighRefuses_ != nullptr) setHighRefuses_(0);
    // This pointer leads into the module, so it is called before FreeLibrary.
    if (unregister_ != nullptr) unregister_();
    // COM holds its own load of the module from creating the filters; this lets it drop that
    // before the test gives up its handle.
    CoFreeUnusedLibraries();
    if (module_ != nullptr) FreeLibrary(module_);
    GraphTest::TearDown();
  }

  // A source of subtype A and a capture sink that takes only subtype B.
  void AddSourceAndSink() {
    SourceConfig config;
    config.type = StreamType(kTestSubtypeA, kFrameSize);
    config.frameSize = kFrameSize;
    source_ = new TestSource(config);
    sink_ = new CaptureSink();
    // The two subtypes differ on purpose: source and sink can only be joined through a filter that
    // turns A into B.
    sink_->AcceptMediaType(StreamType(kTestSubtypeB, kFrameSize));
    keep_.push_back(Add<IBaseFilter>(source_, u"Source"));
    keep_.push_back(Add<IBaseFilter>(sink_, u"Capture"));
  }

  bool InGraph(const char16_t* name) {
    ComRef<IBaseFilter> found;
    return graph_->FindFilterByName(name, found.Out()) == S_OK;
  }

  // Runs the graph for one sample and returns its first byte, where the registered filters leave
  // their mark. An empty sample gives 0, which equals neither 0xA1 nor 0xB2, so the caller's
  // comparison fails. EXPECT is used because ASSERT cannot stand in a function that returns a
  // value.
  BYTE FirstByteThroughGraph() {
    EXPECT_EQ(S_OK, Control()->Run());
    EXPECT_TRUE(sink_->WaitForSamples(1, 5000));
    Control()->Stop();
    const auto sample = sink_->Sample(0);
    return sample.data.empty() ? 0 : sample.data[0];
  }

  HMODULE module_ = nullptr;
  HRESULT (*unregister_)() = nullptr;
  MeritModuleSetHighRefusesFn setHighRefuses_ = nullptr;
  TestSource* source_ = nullptr;
  CaptureSink* sink_ = nullptr;
  std::vector<ComRef<IBaseFilter>> keep_;
};

TEST_F(IntelligentConnectTest, RegistrationWritesTheFilterKeys) {
  EXPECT_TRUE(KeyExists(ClsidKey(kClsidMeritHigh) + "\\InprocServer32"));
  EXPECT_TRUE(KeyExists(InstanceKey(kClsidMeritHigh)));
  EXPECT_TRUE(KeyExists(InstanceKey(kClsidMeritLow)));
}

TEST_F(IntelligentConnectTest, ConnectPicksTheHigherMeritWhenBothAccept) {
  AddSourceAndSink();
  // Shows first that the pins do not fit by themselves. The failed attempt must leave both
  // unconnected, or the Connect after it could not succeed.
  EXPECT_TRUE(FAILED(graph_->ConnectDirect(source_->OutputPin(), sink_->InputPin(), nullptr)));
  ASSERT_EQ(S_OK, graph_->Connect(source_->OutputPin(), sink_->InputPin()));
  EXPECT_TRUE(InGraph(kMeritHighName));
  EXPECT_FALSE(InGraph(kMeritLowName));
  EXPECT_EQ(kMeritHighMark, FirstByteThroughGraph());
}

TEST_F(IntelligentConnectTest, ARefusingFilterIsRemovedAndTheNextOneUsed) {
  // Set before Connect, since the filter reads the switch when its input type is checked.
  setHighRefuses_(1);
  AddSourceAndSink();
  ASSERT_EQ(S_OK, graph_->Connect(source_->OutputPin(), sink_->InputPin()));
  // The refusing filter may have been added in order to try it, so its absence shows that the
  // graph took it out again.
  EXPECT_FALSE(InGraph(kMeritHighName));
  EXPECT_TRUE(InGraph(kMeritLowName));
  EXPECT_EQ(kMeritLowMark, FirstByteThroughGraph());
}

TEST_F(IntelligentConnectTest, RenderEndsAtTheSinkAlreadyInTheGraph) {
  AddSourceAndSink();
  // Render gets no target pin. The test expects it to use the unconnected sink already in the
  // graph and to put the high-merit filter in between.
  ASSERT_EQ(S_OK, graph_->Render(source_->OutputPin()));
  EXPECT_TRUE(InGraph(kMeritHighName));
  EXPECT_TRUE(static_cast<CBasePin*>(sink_->GetPin(0))->IsConnected());
  EXPECT_EQ(kMeritHighMark, FirstByteThroughGraph());
}

TEST_F(IntelligentConnectTest, NothingFitsLeavesTheGraphAsItWas) {
  SourceConfig config;
  config.type = StreamType(kTestSubtypeB, kFrameSize);  // no registered filter takes B
  source_ = new TestSource(config);
  sink_ = new CaptureSink();
  // The subtypes are the reverse of AddSourceAndSink: the source gives B and the sink wants A,
  // while both registered filters only turn A into B.
  sink_->AcceptMediaType(StreamType(kTestSubtypeA, kFrameSize));
  keep_.push_back(Add<IBaseFilter>(source_, u"Source"));
  keep_.push_back(Add<IBaseFilter>(sink_, u"Capture"));
  EXPECT_EQ(VFW_E_CANNOT_CONNECT, graph_->Connect(source_->OutputPin(), sink_->InputPin()));
  EXPECT_FALSE(InGraph(kMeritHighName));
  EXPECT_FALSE(InGraph(kMeritLowName));
  EXPECT_FALSE(static_cast<CBasePin*>(source_->GetPin(0))->IsConnected());
}

TEST_F(IntelligentConnectTest, UnregisteringLeavesNoKey) {
  ASSERT_EQ(S_OK, unregister_());
  EXPECT_FALSE(KeyExists(ClsidKey(kClsidMeritHigh)));
  EXPECT_FALSE(KeyExists(ClsidKey(kClsidMeritLow)));
  EXPECT_FALSE(KeyExists(InstanceKey(kClsidMeritHigh)));
  EXPECT_FALSE(KeyExists(InstanceKey(kClsidMeritLow)));
  HKEY classes = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &classes) == ERROR_SUCCESS) {
    char name[MAX_PATH];
    DWORD length = sizeof name;
    // Enumerating index 0 must fail, meaning that no class key at all is left, not just neither of
    // these two. So the test counts on a registry that held no other classes. If the CLSID key
    // itself is gone, there is nothing to check.
    EXPECT_NE(ERROR_SUCCESS, RegEnumKeyExA(classes, 0, name, &length, nullptr, nullptr, nullptr, nullptr))
        << "left behind: " << name;
    RegCloseKey(classes);
  }
  // Keeps TearDown from unregistering a second time.
  unregister_ = nullptr;
}

}  // namespace
}  // namespace graphtest
