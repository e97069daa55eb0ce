// The video renderer stand-in: RGB frames presented on the clock, optionally written out.
#include <dshow_sinks.h>

#include "sinks/image_encoders.h"

#include <cstdio>
#include <mutex>

namespace lumora::sinks {
namespace {

constexpr LONG kVideoLateLimitMs = 100;

// Returns null unless the format block is declared as a VIDEOINFOHEADER and is long enough to be
// one. The result points into `type` and must not outlive its format block.
const VIDEOINFOHEADER* VideoInfo(const CMediaType& type) {
  if (type.formattype != FORMAT_VideoInfo || type.pbFormat == nullptr || type.cbFormat < sizeof(VIDEOINFOHEADER)) {
    return nullptr;
  }
  return reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
}

std::string FramePath(const std::string& folder, int index, ImageFormat format) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.%s", index, format == ImageFormat::Png ? "png" : "bmp");
  return folder + "/" + name;
}

}  // namespace

// `lock` guards the other fields, because Present changes them while other threads may set the
// folder or read the results.
struct VideoRenderer::Output {
  mutable std::mutex lock;
  std::string folder;
  ImageFormat format = ImageFormat::Bmp;
  int nextIndex = 0;
  int written = 0;
  std::vector<BYTE> lastFrame;
};

CUnknown* WINAPI VideoRenderer::CreateInstance(LPUNKNOWN outer, HRESULT* phr) { return new VideoRenderer(outer, phr); }

VideoRenderer::VideoRenderer(LPUNKNOWN outer, HRESULT* phr)
    : ClockedRenderer(NAME("Video renderer stand-in"), outer, CLSID_LumoraVideoRenderer, kVideoLateLimitMs, phr),
      output_(std::make_unique<Output>()) {}

// Defaulted here, where Output is complete, because unique_ptr needs the full type to delete it.
VideoRenderer::~VideoRenderer() = default;

void VideoRenderer::SetOutputFolder(const std::string& folder, ImageFormat format) {
  std::lock_guard<std::mutex> hold(output_->lock);
  output_->folder = folder;
  output_->format = format;
}

int VideoRenderer::FramesWritten() const {
  std::lock_guard<std::mutex> hold(output_->lock);
  return output_->written;
}

std::vector<BYTE> VideoRenderer::LastFrame() const {
  std::lock_guard<std::mutex> hold(output_->lock);
  // The copy is made before `hold` is released, so Present cannot replace the frame halfway
  // through.
  return output_->lastFrame;
}

HRESULT VideoRenderer::CheckMediaType(const CMediaType* type) {
  const VIDEOINFOHEADER* info = VideoInfo(*type);
  if (type->majortype != MEDIATYPE_Video || info == nullptr) return VFW_E_TYPE_NOT_ACCEPTED;
  const BITMAPINFOHEADER& bmi = info->bmiHeader;
  // Subtype and header must agree on the depth, since the encoders step through pixels by
  // biBitCount alone.
  const bool rgb24 = type->subtype == MEDIASUBTYPE_RGB24 && bmi.biBitCount == 24;
  const bool rgb32 = type->subtype == MEDIASUBTYPE_RGB32 && bmi.biBitCount == 32;
  if (!(rgb24 || rgb32) || bmi.biCompression != BI_RGB || !IsEncodableFormat(bmi.biWidth, bmi.biHeight, bmi.biBitCount)) {
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  return S_OK;
}

// Numbering restarts at 0, so another run into the same folder overwrites files of the same name.
// The last frame stays readable.
void VideoRenderer::OnStartStreaming() {
  std::lock_guard<std::mutex> hold(output_->lock);
  output_->nextIndex = 0;
  output_->written = 0;
}

void VideoRenderer::Present(IMediaSample* sample, const CMediaType& type) {
  BYTE* data = nullptr;
  const VIDEOINFOHEADER* info = VideoInfo(type);
  if (info == nullptr || FAILED(sample->GetPointer(&data)) || data == nullptr) return;
  // The reported length is held between 0 and the buffer size, so the copy below stays inside the
  // sample's buffer.
  const LONG length = std::max<LONG>(0, std::min(sample->GetActualDataLength(), sample->GetSize()));
  std::lock_guard<std::mutex> hold(output_->lock);
  // Stored before the folder test, so LastFrame works even when no files are written.
  output_->lastFrame.assign(data, data + length);
  if (output_->folder.empty()) return;
  const BITMAPINFOHEADER& bmi = info->bmiHeader;
  const DibFrame frame{bmi.biWidth, bmi.biHeight, bmi.biBitCount, data, static_cast<size_t>(length)};
  const std::vector<uint8_t> file = output_->format == ImageFormat::Png ? EncodePng(frame) : EncodeBmp(frame);
  // The index advances even if encoding or writing then fails: a failed second frame leaves
  // frame_000001 unwritten, the third still becomes frame_000002, and `written` ends at 2.
  const std::string path = FramePath(output_->folder, output_->nextIndex++, output_->format);
  if (!file.empty() && WriteWholeFile(path, file)) ++output_->written;
}

}  // namespace lumora::sinks
