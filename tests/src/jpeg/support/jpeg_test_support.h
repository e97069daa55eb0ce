// What the JPEG family's tests share: the fixture pictures and djpeg's decoding of them, the
// bitmap a frame must equal, a filter graph in a registry hive of the test's own, a window
// that collects posted notifications, and an allocator that grants less than asked.
#pragma once

#include <streams.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com_ptr.h"

namespace jpegtest {

std::string Fixture(const std::string& name);
std::vector<BYTE> ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<BYTE>& bytes);

// A binary PPM (3 channels) or PGM (1 channel), as djpeg writes them.
struct Pnm {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<BYTE> pixels;  // rows top first, channels in file order (R, G, B)
};
Pnm ReadPnm(const std::string& path);

// The frame the decoder must deliver for that picture: blue, green, red (and a zero fourth
// byte at 32 bits), rows padded to 4 bytes, the picture's first row first or last.
std::vector<BYTE> ExpectedFrame(const Pnm& picture, int bitCount, bool firstRowFirst);

// A JPEG picture of 4 components (CMYK: cyan, magenta, yellow, black per pixel) made by
// libjpeg at that quality: cjpeg cannot make one.
std::vector<BYTE> EncodeCmykJpeg(const std::vector<BYTE>& inks, int width, int height, int quality);

// A folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// COM, a registry hive of the test's own and a fresh filter graph manager.
class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a new class-library filter (no reference yet); the test keeps one reference.
  template <class T>
  T* Add(T* filter, const char16_t* name) {
    kept_.emplace_back(static_cast<IBaseFilter*>(filter));
    EXPECT_EQ(S_OK, graph_->AddFilter(filter, name));
    return filter;
  }
  HRESULT Connect(IBaseFilter* from, IBaseFilter* to, const AM_MEDIA_TYPE* type = nullptr);
  HRESULT Run();
  HRESULT Pause();
  HRESULT Stop();

  TempFolder folder_;
  ComPtr<IGraphBuilder> graph_;
  std::vector<ComPtr<IBaseFilter>> kept_;
};

// The first pin of `filter` in that direction (no reference added).
IPin* FirstPin(IBaseFilter* filter, PIN_DIRECTION direction);

// An RGB video type of that size with a VIDEOINFOHEADER; image size as given (0: the
// bitmap's own).
CMediaType RgbType(LONG width, LONG height, WORD bitCount, DWORD imageSize = 0);

// A window of the calling thread that the tests give filters for their notifications.
class MessageWindow {
 public:
  MessageWindow();
  ~MessageWindow();
  HWND hwnd() const { return hwnd_; }
  // The wParam of every `message` waiting in the thread's queue for this window.
  std::vector<WPARAM> Take(UINT message, std::vector<LPARAM>* lParams = nullptr);

 private:
  HWND hwnd_ = nullptr;
};

// Grants buffers of `grantBytes` whatever is asked, to test pins that must refuse that.
class ShortAllocator : public CMemAllocator {
 public:
  ShortAllocator(LONG grantBytes, HRESULT* phr);
  STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
  ALLOCATOR_PROPERTIES asked{};

 private:
  LONG grant_;
};

// A committed memory allocator's sample holding `bytes` (its buffer `capacity` bytes).
class TestSample {
 public:
  TestSample(const std::vector<BYTE>& bytes, LONG capacity = 0);
  ~TestSample();
  IMediaSample* get() const { return sample_; }
  void SetTimes(REFERENCE_TIME start, REFERENCE_TIME stop);

 private:
  IMemAllocator* allocator_ = nullptr;
  IMediaSample* sample_ = nullptr;
};

}  // namespace jpegtest
