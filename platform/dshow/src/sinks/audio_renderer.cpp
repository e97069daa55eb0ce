// The audio renderer stand-in: wave-format blocks presented on the clock, optionally written
// into a WAV file.
#include <dshow_sinks.h>

#include "sinks/wav_file_writer.h"

#include <mutex>

namespace lumora::sinks {
namespace {

// Sound is played late rather than skipped.
constexpr LONG kNoLateLimit = -1;

}  // namespace

struct AudioRenderer::Output {
  mutable std::mutex lock;
  std::string path;
  WavFileWriter writer;
  bool openTried = false;
  ULONGLONG bytes = 0;
};

CUnknown* WINAPI AudioRenderer::CreateInstance(LPUNKNOWN outer, HRESULT* phr) { return new AudioRenderer(outer, phr); }

AudioRenderer::AudioRenderer(LPUNKNOWN outer, HRESULT* phr)
    : ClockedRenderer(NAME("Audio renderer stand-in"), outer, CLSID_LumoraAudioRenderer, kNoLateLimit, phr),
      output_(std::make_unique<Output>()) {}

AudioRenderer::~AudioRenderer() = default;

void AudioRenderer::SetOutputFile(const std::string& path) {
  std::lock_guard<std::mutex> hold(output_->lock);
  output_->path = path;
}

ULONGLONG AudioRenderer::BytesRendered() const {
  std::lock_guard<std::mutex> hold(output_->lock);
  return output_->bytes;
}

HRESULT AudioRenderer::CheckMediaType(const CMediaType* type) {
  const bool wave = type->majortype == MEDIATYPE_Audio && type->formattype == FORMAT_WaveFormatEx &&
                    type->pbFormat != nullptr && type->cbFormat >= sizeof(WAVEFORMATEX);
  if (!wave) return VFW_E_TYPE_NOT_ACCEPTED;
  const auto* format = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
  const bool sane = format->nChannels > 0 && format->nSamplesPerSec > 0 && format->nBlockAlign > 0 &&
                    sizeof(WAVEFORMATEX) + format->cbSize <= type->cbFormat;
  return sane ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

void AudioRenderer::OnStartStreaming() {
  std::lock_guard<std::mutex> hold(output_->lock);
  output_->writer.Close();
  output_->openTried = false;
  output_->bytes = 0;
}

void AudioRenderer::OnStopStreaming() {
  std::lock_guard<std::mutex> hold(output_->lock);
  output_->writer.Close();
}

void AudioRenderer::Present(IMediaSample* sample, const CMediaType& type) {
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || data == nullptr) return;
  const LONG length = std::max<LONG>(0, std::min(sample->GetActualDataLength(), sample->GetSize()));
  std::lock_guard<std::mutex> hold(output_->lock);
  output_->bytes += static_cast<ULONGLONG>(length);
  if (!output_->openTried && !output_->path.empty()) {
    output_->openTried = true;
    output_->writer.Open(output_->path, type.pbFormat, type.cbFormat);
  }
  if (output_->writer.IsOpen()) output_->writer.Append(data, static_cast<size_t>(length));
}

}  // namespace lumora::sinks
