// "QMX Decoder QX": turns the QMX frames of the QMX HTTP receiver or the WZF reader into RGB
// pictures. Receive decodes each frame at once on the upstream thread (a JPEG picture through
// libjpeg, a coded picture group through the decoder core) and queues its pictures with their
// durations; a worker of its own delivers them one output sample each, paced by the durations
// and without time stamps, under the host's play control (IQmxDecoder).
#pragma once

#include <streams.h>

#include "jpeg/decoder/jpeg_decoder_stretch.h"
#include "lumora/qmx_decoder.h"
#include "qmx/core/decoder_core.h"
#include "qmx/decoder/qmx_picture_buffers.h"
#include "qmx/decoder/qmx_play_order.h"

class CQmxDelivery;
class QmxFrameView;

class CQmxDecoder : public CTransformFilter, public ISpecifyPropertyPages, public IQmxDecoder {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  ~CQmxDecoder() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // CTransformFilter
  HRESULT CheckInputType(const CMediaType* input) override;
  HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT Receive(IMediaSample* sample) override;
  // The base filter's: the connected pins go active or inactive. Stop also empties the queues
  // and resets the play state.
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;

  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // IQmxDecoder
  STDMETHODIMP FlushQueue(BOOL clearTime) override;
  STDMETHODIMP PauseDelivery() override;
  STDMETHODIMP ResumeDelivery() override;
  STDMETHODIMP StepForward() override;
  STDMETHODIMP StepBackward() override;
  STDMETHODIMP get_CurrentTime(char* buffer) override;
  STDMETHODIMP get_QueueCount(LONG* count) override;
  STDMETHODIMP Step() override;
  STDMETHODIMP get_VideoSize(LONG* standard, LONG* sizeIndex) override;
  STDMETHODIMP put_VideoSize(LONG standard, LONG sizeIndex) override;
  STDMETHODIMP get_OutputSize(LONG* width, LONG* height) override;
  STDMETHODIMP put_OutputSize(LONG width, LONG height) override;
  STDMETHODIMP get_Stretch(LONG* stretch) override;
  STDMETHODIMP put_Stretch(LONG stretch) override;
  STDMETHODIMP get_BottomUp(LONG* bottomUp) override;
  STDMETHODIMP put_BottomUp(LONG bottomUp) override;
  STDMETHODIMP put_FrameRate(ULONG rate) override;
  STDMETHODIMP get_FrameRate(ULONG* rate) override;

  // The intake of one frame of `sampleLength` bytes: S_OK (also for a frame dropped by the
  // ordering guard), S_FALSE for a refused frame (tag, lengths, more than 8 pictures).
  HRESULT DecodeQmxFrame(const BYTE* frame, DWORD sampleLength);

  static constexpr DWORD kMaxSampleBytes = 409600;
  static constexpr LONG kMaxQueuedPictures = 64;
  static constexpr DWORD kWorkerExitWaitMs = 30000;
  // How long destruction waits for the worker (kWorkerExitWaitMs; shorter in tests of a
  // worker that does not end).
  void SetWorkerExitWait(DWORD milliseconds) { m_workerExitWait = milliseconds; }

 private:
  CQmxDecoder(LPUNKNOWN outer, HRESULT* phr);

  // What one frame is decoded with, read under the decoder lock.
  struct FrameSettings {
    LONG standard;
    LONG sizeIndex;
    LONG width;
    LONG height;
    LONG stretch;
    LONG bottomUp;
    ULONG forcedRate;
  };
  FrameSettings Settings() const;

  // A coded group's pictures (0..8) in the picture buffers 0..count - 1, as BMP images.
  int DecodeCorePictures(const FrameSettings& settings, const BYTE* group, DWORD length);
  void FitCorePicture(const FrameSettings& settings, BYTE* bitmap, const DecoderCoreBitmapInfo& info);
  // A JPEG picture's rows in a new block of *bytes (NULL: no picture).
  BYTE* DecodeJpegRows(const FrameSettings& settings, const BYTE* data, DWORD length, DWORD* bytes);
  bool ProbeOutputPixels(const FrameSettings& settings, BOOL* bits24);
  // `jpegRows` (taken over) is the JPEG picture of a JPEG frame.
  void QueuePictures(const QmxFrameView& frame, const FrameSettings& settings, int count, BYTE* jpegRows,
                     DWORD jpegBytes);
  // Queues a copy of `bytes` bytes (with its record when it has one); false when no block
  // could be had.
  bool QueueCopy(const BYTE* pixels, DWORD bytes, DWORD duration, const QmxPictureRecord* record = nullptr);
  HRESULT QueueEmptyPicture();
  HRESULT StepTowards(LONG direction, BYTE fastMode);
  void ResetPlayState();

  CQmxDelivery* m_delivery = nullptr;  // the queue, the decoder lock and the worker
  CQmxPictureBuffers m_buffers;        // under the decoder lock
  CJpegStretcher m_stretcher;          // scaling's sections; under the decoder lock
  DecoderCorePicture m_corePictures[8] = {};
  CQmxPlayOrder m_order;               // under the decoder lock

  // Settings, under the decoder lock.
  LONG m_standard = 0;
  LONG m_sizeIndex = 0;
  LONG m_outputWidth = 720;
  LONG m_outputHeight = 480;
  BOOL m_output24 = TRUE;
  LONG m_imageSize = 720 * 3 * 480;
  LONG m_stretch = 1;
  LONG m_bottomUp = 1;
  ULONG m_forcedRate = 0;

  BOOL m_timerPeriodSet = FALSE;
  DWORD m_workerExitWait = kWorkerExitWaitMs;
};
