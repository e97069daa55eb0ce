/*
 * Produces live-paced G.726 audio from a tone or a WAV file. A PcmSource hands out blocks of 160
 * samples, and the stream's worker thread encodes each to 80 bytes, stamps it and holds it back
 * until its time has come. When the PcmSource runs dry, the stream sets a flag that
 * CSoundSource::Ended reads from another thread. One block is 20 ms throughout, and the constants
 * below depend on each other.
 */
#include "sound_source.h"

#include <spandsp.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

constexpr int kSamplesPerBlock = 160;   // 20 ms at 8 kHz
constexpr int kBytesPerBlock = 80;      // at 4 bits a sample
constexpr REFERENCE_TIME kBlockTime = 200000;  // 20 ms in 100 ns units

// {2B8E0F41-6C7A-4E9D-B3A5-91D0C4E7F6A2}: the host's own source, registered nowhere.
const GUID kSoundSourceClass = {0x2b8e0f41, 0x6c7a, 0x4e9d, {0xb3, 0xa5, 0x91, 0xd0, 0xc4, 0xe7, 0xf6, 0xa2}};

class Tone final : public PcmSource {
 public:
  // 50 blocks of 20 ms make a second, so 10 s are 500 blocks; 0 seconds gives 0 blocks, which Next
  // takes as endless.
  Tone(double frequency, int seconds) : frequency_(frequency), blocks_(seconds * 50) {}
  bool Next(int16_t (&samples)[160]) override {
    if (blocks_ != 0 && done_ >= blocks_) return false;
    // position_ runs on across blocks, so the sine continues without a jump, and a click, at the
    // block borders.
    for (int i = 0; i < kSamplesPerBlock; ++i, ++position_) {
      samples[i] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * frequency_ * static_cast<double>(position_) / 8000.0));
    }
    ++done_;
    return true;
  }

 private:
  double frequency_;
  long blocks_;
  long done_ = 0;
  long position_ = 0;
};

class Wav final : public PcmSource {
 public:
  explicit Wav(std::vector<int16_t> samples) : samples_(std::move(samples)) {}
  bool Next(int16_t (&samples)[160]) override {
    if (at_ >= samples_.size()) return false;
    // Fills the last block up with silence: 400 samples give two full blocks and a third of 80
    // samples and 80 zeros.
    for (int i = 0; i < kSamplesPerBlock; ++i) samples[i] = at_ < samples_.size() ? samples_[at_++] : 0;
    return true;
  }

 private:
  std::vector<int16_t> samples_;
  size_t at_ = 0;
};

// The top byte is widened to unsigned first; as an int, a value of 0x80 or more would be shifted
// into the sign bit.
uint32_t Little32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
uint16_t Little16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::unique_ptr<PcmSource> MakeTone(double frequency, int seconds) { return std::make_unique<Tone>(frequency, seconds); }

std::unique_ptr<PcmSource> OpenWav(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty and so gets the "no WAV file" error below.
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    *error = path + " is no WAV file";
    return nullptr;
  }
  bool format = false;
  // Walks the RIFF chunks, which start after the 12-byte header: a 4-byte name, a 4-byte size,
  // then the body. Unknown chunks are stepped over, and "data" counts only after a fitting "fmt ".
  for (size_t at = 12; at + 8 <= file.size();) {
    const uint32_t size = Little32(&file[at + 4]);
    const uint8_t* body = &file[at + 8];
    // A chunk that claims more bytes than the file has ends the search with the format error.
    if (at + 8 + size > file.size()) break;
    if (std::memcmp(&file[at], "fmt ", 4) == 0 && size >= 16) {
      // In turn: PCM, one channel, 8000 samples a second, 16 bits a sample.
      format = Little16(body) == 1 && Little16(body + 2) == 1 && Little32(body + 4) == 8000 && Little16(body + 14) == 16;
    }
    if (std::memcmp(&file[at], "data", 4) == 0 && format) {
      std::vector<int16_t> samples(size / 2);
      for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(Little16(body + 2 * i));
      return std::make_unique<Wav>(std::move(samples));
    }
    // Chunks are padded to an even length, and the size does not include the pad byte: a body of
    // 27 bytes moves `at` by 36.
    at += 8 + size + (size & 1);
  }
  *error = path + " is no 8 kHz mono 16-bit PCM WAV file (ffmpeg -i IN -ar 8000 -ac 1 -c:a pcm_s16le OUT.wav makes one)";
  return nullptr;
}

class CSoundSource::Stream : public CSourceStream {
 public:
  Stream(HRESULT* phr, CSoundSource* filter, std::unique_ptr<PcmSource> pcm)
      : CSourceStream(NAME("G.726 sound"), phr, filter, u"Sound"), pcm_(std::move(pcm)) {
    // One encoder serves the whole stream, because G.726 adapts to the samples before and carries
    // that state from block to block.
    encoder_ = g726_init(nullptr, 32000, G726_ENCODING_LINEAR, G726_PACKING_RIGHT);
    if (encoder_ == nullptr && phr != nullptr) *phr = E_OUTOFMEMORY;
  }
  ~Stream() override {
    if (encoder_ != nullptr) g726_free(encoder_);
  }

  bool Ended() const { return ended_; }

  HRESULT GetMediaType(int position, CMediaType* type) override {
    if (position < 0) return E_INVALIDARG;
    // A single type is offered, at position 0.
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    auto* format = reinterpret_cast<WAVEFORMATEX*>(type->AllocFormatBuffer(sizeof(WAVEFORMATEX)));
    if (format == nullptr) return E_OUTOFMEMORY;
    *format = WAVEFORMATEX{};
    format->wFormatTag = 0x0045;  // G.726 ADPCM
    format->nChannels = 1;
    format->nSamplesPerSec = 8000;
    // 8000 samples of 4 bits make 4000 bytes a second.
    format->nAvgBytesPerSec = 4000;
    format->nBlockAlign = kBytesPerBlock;
    format->wBitsPerSample = 4;
    type->SetType(&MEDIATYPE_Audio);
    const FOURCCMap subtype(0x0045);
    type->SetSubtype(&subtype);
    type->SetFormatType(&FORMAT_WaveFormatEx);
    type->SetSampleSize(kBytesPerBlock);
    return S_OK;
  }
  HRESULT CheckMediaType(const CMediaType* type) override {
    // Compares the major type and subtype alone; the rate and channels in the format block are not
    // looked at.
    return *type->Type() == MEDIATYPE_Audio && *type->Subtype() == FOURCCMap(0x0045) ? S_OK : E_INVALIDARG;
  }
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
    request->cBuffers = 4;
    request->cbBuffer = kBytesPerBlock;
    ALLOCATOR_PROPERTIES actual{};
    return allocator->SetProperties(request, &actual);
  }
  // Runs on the worker thread before the first block. The clock and the block number must be reset
  // together, as FillBuffer computes its deadlines from both. The sound itself is not rewound.
  HRESULT OnThreadStartPlay() override {
    start_ = std::chrono::steady_clock::now();
    block_ = 0;
    return S_OK;
  }
  // One block, when its time has come.
  HRESULT FillBuffer(IMediaSample* sample) override {
    int16_t samples[kSamplesPerBlock];
    if (!pcm_->Next(samples)) {
      // The flag is atomic because RunSend polls it from its own thread. S_FALSE makes the base
      // class send the end of the stream and stop asking for samples.
      ended_ = true;
      return S_FALSE;
    }
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const int bytes = g726_encode(encoder_, data, samples, kSamplesPerBlock);
    sample->SetActualDataLength(bytes);
    // Times count from the start of play: block 3 runs from 600000 to 800000.
    REFERENCE_TIME start = block_ * kBlockTime;
    REFERENCE_TIME stop = start + kBlockTime;
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(TRUE);
    // The deadline is counted from the start, not from the previous block, so small delays do not
    // add up: block 50 leaves at 1 s however late block 49 was.
    std::this_thread::sleep_until(start_ + std::chrono::milliseconds(20) * block_);
    ++block_;
    return S_OK;
  }

 private:
  std::unique_ptr<PcmSource> pcm_;
  g726_state_t* encoder_ = nullptr;
  std::chrono::steady_clock::time_point start_;
  long block_ = 0;
  std::atomic<bool> ended_{false};
};

CSoundSource::CSoundSource(std::unique_ptr<PcmSource> pcm, HRESULT* phr)
    : CSource(NAME("lumora-host sound"), nullptr, kSoundSourceClass) {
  // The base constructor of Stream adds the pin to this filter, and CSource deletes it in its
  // destructor, so there is no delete here.
  m_stream = new Stream(phr, this, std::move(pcm));
}

bool CSoundSource::Ended() const { return m_stream->Ended(); }
