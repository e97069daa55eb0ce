// The intake of QMX frames: the sample checks, the frame checks, the ordering guard, the
// picture paths, the direction update and the queueing of the pictures in play order with
// their durations.
#include "qmx/decoder/qmx_decoder.h"

#include <cstring>
#include <new>

#include "common/byte_order.h"
#include "qmx/decoder/qmx_delivery.h"
#include "qmx/decoder/qmx_picture_durations.h"
#include "qmx/frame/qmx_frame_view.h"

namespace {

constexpr int kMaxFramePictures = CQmxPictureBuffers::kCount;
constexpr DWORD kCoreHeaderBytes = 54;

}  // namespace

HRESULT CQmxDecoder::Receive(IMediaSample* sample) {
  if (IsStopped()) return S_OK;
  if (sample == nullptr) return E_FAIL;
  const LONG length = sample->GetActualDataLength();
  if (length == 0) return QueueEmptyPicture();
  if (length < 0 || static_cast<DWORD>(length) > kMaxSampleBytes) return E_FAIL;
  if (m_delivery->Pictures().NumOfData() > kMaxQueuedPictures) return S_OK;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || data == nullptr) return E_FAIL;
  return DecodeQmxFrame(data, static_cast<DWORD>(length));
}

// An empty sample becomes an empty output sample, so that a source's "no picture" reaches the
// renderer in its place among the pictures.
HRESULT CQmxDecoder::QueueEmptyPicture() {
  CAutoLock lock(m_delivery->Lock());
  BYTE* block = new (std::nothrow) BYTE[1];
  if (block != nullptr) m_delivery->Pictures().PutData(block, 0, 0);
  return S_OK;
}

HRESULT CQmxDecoder::DecodeQmxFrame(const BYTE* frame, DWORD sampleLength) {
  CAutoLock lock(m_delivery->Lock());
  QmxFrameView view;
  if (!view.Parse(frame, sampleLength)) return S_FALSE;
  int count = view.PictureCount();
  if (count == 0) {
    m_order.NoteEmptyFrame(view.Flags());
    return S_OK;
  }
  // Eight picture buffers hold what one frame can give; a frame without picture data has
  // nothing to decode.
  if (count > kMaxFramePictures || view.PictureDataLength() == 0) return S_FALSE;
  m_order.ClearEmptyFrameMark();
  const QmxPictureEntry first = view.Entry(0);
  if (!m_order.Admit(view.Flags(), {first.time, first.number}, m_delivery->Pictures().NumOfData() > 0)) return S_OK;

  const FrameSettings settings = Settings();
  DWORD jpegBytes = 0;
  BYTE* jpegRows = nullptr;
  if (view.IsJpeg()) {
    jpegRows = DecodeJpegRows(settings, view.PictureData(), view.PictureDataLength(), &jpegBytes);
    count = jpegRows != nullptr ? 1 : 0;
  } else {
    // Only what the core wrote is queued: a single-picture group, or a size code that
    // disagrees with the count, gives fewer pictures than entries.
    const int decoded = DecodeCorePictures(settings, view.PictureData(), view.PictureDataLength());
    if (decoded < count) count = decoded;
  }
  QueuePictures(view, settings, count, jpegRows, jpegBytes);
  return S_OK;
}

void CQmxDecoder::QueuePictures(const QmxFrameView& frame, const FrameSettings& settings, int count, BYTE* jpegRows,
                                DWORD jpegBytes) {
  const QmxPictureVisit visit = m_order.Update(frame.Flags(), count, frame.PictureStride());
  const DWORD rate = frame.PictureRate();
  for (int i = visit.first; i >= 0 && i < count;) {
    if (frame.IsJpeg()) {  // one picture: its block goes to the queue as it is
      m_delivery->Pictures().PutData(jpegRows, QmxJpegPictureDuration(rate), jpegBytes);
      break;
    }
    const QmxPictureEntry entry = frame.Entry(i);
    if (entry.time == 0) {  // outside the recording's time window
      i += visit.oneByOne;
      continue;
    }
    // The rows behind the header, as long as the picture's own BMP size says (the picture
    // path checked it against the buffer).
    const BYTE* bitmap = m_buffers.Buffer(i);
    const DWORD rowBytes = ReadLittleEndian32(bitmap + 2) - kCoreHeaderBytes;
    if (rate == 0) {
      QueueCopy(bitmap + kCoreHeaderBytes, rowBytes, 0);
    } else {
      const QmxPictureRecord record{entry.time, entry.number};
      if (m_order.AcceptAfterChange(record, m_delivery->CurrentPicture())) {
        QueueCopy(bitmap + kCoreHeaderBytes, rowBytes, QmxCorePictureDuration(rate, settings.forcedRate), &record);
      }
    }
    i += visit.step;
  }
}

// A record goes in before its picture: the worker, which takes pictures as they come, finds it
// there when it takes the picture.
bool CQmxDecoder::QueueCopy(const BYTE* pixels, DWORD bytes, DWORD duration, const QmxPictureRecord* record) {
  BYTE* block = new (std::nothrow) BYTE[bytes > 0 ? bytes : 1];
  if (block == nullptr) return false;
  std::memcpy(block, pixels, bytes);
  if (record != nullptr) m_delivery->AppendRecord(*record);
  m_delivery->Pictures().PutData(block, duration, bytes);
  return true;
}
