/*
 * Supplies the JPEG tests with input pictures, the bitmaps they should decode to, and a graph to
 * run filters in. ReadPnm loads a reference picture and ExpectedFrame lays it out as a frame to
 * compare with. GraphTest sets up the registry, COM and the graph in that order and takes them
 * down in reverse, holding a reference to each added filter in between. The window, allocator and
 * sample classes play the parts around a filter under test.
 */
#include <dshow_pins.h>
#include "jpeg_test_support.h"

#include <winreg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "jpeg/codec/jpeg_memory_source.h"  // jpeglib.h beside the Windows types

namespace jpegtest {

std::string Fixture(const std::string& name) { return std::string(LUMORA_JPEG_FIXTURES) + "/" + name; }

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

Pnm ReadPnm(const std::string& path) {
  Pnm pnm;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> pnm.width >> pnm.height >> maxValue;
  in.get();  // the one whitespace byte before the samples
  // A maximum of 255 means one byte per sample, which the read below relies on. Failures return an
  // empty Pnm, so callers can test for width 0.
  if (!in || maxValue != 255 || (magic != "P6" && magic != "P5")) return Pnm{};
  pnm.channels = magic == "P6" ? 3 : 1;
  pnm.pixels.resize(static_cast<size_t>(pnm.width) * pnm.height * pnm.channels);
  in.read(reinterpret_cast<char*>(pnm.pixels.data()), static_cast<std::streamsize>(pnm.pixels.size()));
  if (!in) return Pnm{};
  return pnm;
}

std::vector<BYTE> ExpectedFrame(const Pnm& picture, int bitCount, bool firstRowFirst) {
  const int step = bitCount / 8;
  // Rounds the row up to a multiple of 4: 10 pixels at 24 bits are 30 bytes, and (30 + 3) & ~3
  // gives 32.
  const size_t stride = (static_cast<size_t>(step) * picture.width + 3) & ~size_t{3};
  // The zero fill also provides the row padding and the fourth byte of 32-bit pixels, which the
  // loop does not write.
  std::vector<BYTE> frame(stride * picture.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    // With the last row first, row 0 of a 120-row picture is stored as row 119.
    const int stored = firstRowFirst ? y : picture.height - 1 - y;
    for (int x = 0; x < picture.width; ++x) {
      const BYTE* in = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * picture.channels];
      BYTE* out = &frame[stride * stored + static_cast<size_t>(x) * step];
      // The file holds red, green, blue and the frame wants blue first; a grey picture repeats its
      // one value in all three.
      out[0] = picture.channels == 3 ? in[2] : in[0];
      out[1] = picture.channels == 3 ? in[1] : in[0];
      out[2] = in[0];
    }
  }
  return frame;
}

std::vector<BYTE> EncodeCmykJpeg(const std::vector<BYTE>& inks, int width, int height, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error;
  // The error manager must be in place before the compressor is created, as creation can already
  // report errors. The standard one ends the process on a fatal error.
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* encoded = nullptr;
  unsigned long encodedSize = 0;
  jpeg_mem_dest(&cinfo, &encoded, &encodedSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  // The defaults depend on in_color_space, so that is set earlier; they also reset the quality, so
  // that is set afterwards.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // `inks` must hold width * height * 4 bytes. The cast is needed because libjpeg's row type is
    // not const, though compression only reads the row.
    JSAMPROW row = const_cast<JSAMPROW>(&inks[static_cast<size_t>(cinfo.next_scanline) * width * 4]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<BYTE> bytes(encoded, encoded + encodedSize);
  // jpeg_mem_dest allocated this buffer with malloc and leaves it to the caller, even after the
  // compressor is destroyed.
  free(encoded);
  return bytes;
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumora-jpeg-XXXXXX").string();
  // mkdtemp writes the final name into `pattern` itself. On failure the path stays empty, which
  // GraphTest::SetUp checks and the destructor takes as nothing to remove.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void GraphTest::SetUp() {
  ASSERT_FALSE(folder_.Path().empty());
  lumora::platform::SetRegistryPathForTesting(folder_.Path() + "/registry.hive");
  CoInitialize(nullptr);
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   graph_.OutVoid()));
}

void GraphTest::TearDown() {
  // The graph may be missing if SetUp failed early. Filters and graph are released before
  // CoUninitialize, because interface pointers must not outlive COM.
  if (graph_) Stop();
  kept_.clear();
  graph_ = ComPtr<IGraphBuilder>();
  CoUninitialize();
  lumora::platform::SetRegistryPathForTesting("");
}

HRESULT GraphTest::Connect(IBaseFilter* from, IBaseFilter* to, const AM_MEDIA_TYPE* type) {
  return lumora::ConnectFirstPins(graph_.Get(), from, to, type);
}

// The control interface is fetched for this one call and released at the end of the statement; the
// graph must exist.
HRESULT GraphTest::Run() { return graph_.As<IMediaControl>(IID_IMediaControl)->Run(); }
HRESULT GraphTest::Pause() { return graph_.As<IMediaControl>(IID_IMediaControl)->Pause(); }
HRESULT GraphTest::Stop() { return graph_.As<IMediaControl>(IID_IMediaControl)->Stop(); }

// Borrowed: the filter keeps its pins alive.
IPin* FirstPin(IBaseFilter* filter, PIN_DIRECTION direction) {
  IPin* pin = lumora::FirstPin(filter, direction);
  if (pin != nullptr) pin->Release();
  return pin;
}

CMediaType RgbType(LONG width, LONG height, WORD bitCount, DWORD imageSize) {
  CMediaType type;
  type.SetType(&MEDIATYPE_Video);
  type.SetSubtype(bitCount == 24 ? &MEDIASUBTYPE_RGB24 : &MEDIASUBTYPE_RGB32);
  type.SetFormatType(&FORMAT_VideoInfo);
  auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  info->rcTarget = RECT{0, 0, width, height};
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = bitCount;
  info->bmiHeader.biCompression = BI_RGB;
  // GetBitmapSize works from the header, so width, height and bit count have to be filled in
  // first; 10 x 10 at 24 bits gives 32 * 10 = 320.
  info->bmiHeader.biSizeImage = imageSize != 0 ? imageSize : GetBitmapSize(&info->bmiHeader);
  type.SetSampleSize(info->bmiHeader.biSizeImage);
  return type;
}

namespace {

constexpr char kWindowClass[] = "LumoraJpegTestWindow";

void EnsureWindowClass() {
  // A class name can be registered only once per process, while each test may make its own window.
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
  });
}

}  // namespace

MessageWindow::MessageWindow() {
  EnsureWindowClass();
  hwnd_ = CreateWindowExA(0, kWindowClass, "notifications", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

MessageWindow::~MessageWindow() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

// Takes what is already queued and does not wait. It must run on the thread that made the window,
// and `message` must not be 0, since PeekMessage reads two zero limits as no filter. Other
// messages stay queued, and `lParams` is appended to, not cleared.
std::vector<WPARAM> MessageWindow::Take(UINT message, std::vector<LPARAM>* lParams) {
  std::vector<WPARAM> codes;
  MSG msg;
  while (PeekMessageA(&msg, hwnd_, message, message, PM_REMOVE)) {
    codes.push_back(msg.wParam);
    if (lParams != nullptr) lParams->push_back(msg.lParam);
  }
  return codes;
}

ShortAllocator::ShortAllocator(LONG grantBytes, HRESULT* phr)
    : CMemAllocator(NAME("Short allocator"), nullptr, phr), grant_(grantBytes) {}

STDMETHODIMP ShortAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
  // Keeps the latest request as the pin made it, before the size is replaced.
  asked = *request;
  ALLOCATOR_PROPERTIES granted = *request;
  granted.cbBuffer = grant_;
  return CMemAllocator::SetProperties(&granted, actual);
}

TestSample::TestSample(const std::vector<BYTE>& bytes, LONG capacity) {
  CreateMemoryAllocator(&allocator_);
  // The buffer is never smaller than the data or than 1 byte: 7 bytes with capacity 0 get 7, and
  // no bytes at all get 1.
  ALLOCATOR_PROPERTIES request{1, std::max<LONG>({capacity, static_cast<LONG>(bytes.size()), 1}), 1, 0};
  ALLOCATOR_PROPERTIES actual{};
  allocator_->SetProperties(&request, &actual);
  // GetBuffer works only on a committed allocator, and the size has to be settled before the
  // commit.
  allocator_->Commit();
  allocator_->GetBuffer(&sample_, nullptr, nullptr, 0);
  BYTE* buffer = nullptr;
  sample_->GetPointer(&buffer);
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  sample_->SetActualDataLength(static_cast<LONG>(bytes.size()));
}

TestSample::~TestSample() {
  // The sample goes back to its allocator before that is decommitted and released.
  if (sample_ != nullptr) sample_->Release();
  allocator_->Decommit();
  allocator_->Release();
}

void TestSample::SetTimes(REFERENCE_TIME start, REFERENCE_TIME stop) { sample_->SetTime(&start, &stop); }

}  // namespace jpegtest
