// "JPEG Decoder QXKO": a transform filter that turns JPEG picture samples into RGB24 or RGB32
// frames of the host's chosen size, scaling with GDI's HALFTONE StretchBlt or offering each
// picture's own size downstream.
#pragma once

#include <streams.h>

#include "jpeg/decoder/jpeg_decoder_stretch.h"
#include "lumora/jpeg_decoder.h"

class CJpegFileReader;

class CJpegDecoder : public CTransformFilter,
                     public ISpecifyPropertyPages,
                     public IJPEGDecoder,
                     public IJPEGDecoderLog {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  ~CJpegDecoder() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // CTransformFilter
  HRESULT CheckInputType(const CMediaType* input) override;
  HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* type) override { return S_OK; }
  HRESULT CheckConnect(PIN_DIRECTION direction, IPin* pin) override { return S_OK; }
  HRESULT BreakConnect(PIN_DIRECTION direction) override { return S_OK; }
  HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* pin) override { return S_OK; }
  HRESULT Receive(IMediaSample* sample) override;

  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // IJPEGDecoder
  STDMETHODIMP get_OutputSize(LONG* width, LONG* height) override;
  STDMETHODIMP put_OutputSize(LONG width, LONG height) override;
  STDMETHODIMP get_Stretch(LONG* stretch) override;
  STDMETHODIMP put_Stretch(LONG stretch) override;
  STDMETHODIMP get_FlipVertical(LONG* flip) override;
  STDMETHODIMP put_FlipVertical(LONG flip) override;
  STDMETHODIMP get_IncrementalInput(LONG* incremental) override;
  STDMETHODIMP put_IncrementalInput(LONG incremental) override;
  STDMETHODIMP get_AutoResize(LONG* autoResize) override;
  STDMETHODIMP put_AutoResize(LONG autoResize) override;
  STDMETHODIMP get_OutputBuffers(LONG* buffers) override;
  STDMETHODIMP put_OutputBuffers(LONG buffers) override;

  // IJPEGDecoderLog
  STDMETHODIMP get_LogMode(LONG* mode) override;
  STDMETHODIMP put_LogMode(LONG mode) override;
  STDMETHODIMP get_LogFile(char* path) override;
  STDMETHODIMP put_LogFile(const char* path) override;

  static constexpr LONG kPictureBufferBytes = 0x200000;  // one picture of at most 2 MiB
  static constexpr size_t kLogFileBytes = 260;

 private:
  CJpegDecoder(LPUNKNOWN outer, HRESULT* phr);

  // What one frame is decoded with, read once under the settings lock.
  struct FrameSettings {
    LONG width;
    LONG height;
    LONG stretch;
    LONG flipVertical;
    LONG autoResize;
    LONG outputImageSize;
  };
  FrameSettings ReadFrameSettings();

  HRESULT DeliverEmptySample();
  HRESULT DecodeFrame();
  HRESULT TakeDownstreamFormatChange(IMediaSample* output);
  HRESULT ChoosePixelSize(LONG bufferSize, const FrameSettings& settings, BOOL* bits24);
  HRESULT DecodeIntoSample(IMediaSample* output, const FrameSettings& settings, BOOL bits24);
  LONG DecodePicture(IMediaSample* output, const FrameSettings& settings, BOOL bits24);
  LONG DecodeAtPictureSize(CJpegFileReader& reader, IMediaSample* output, const FrameSettings& settings, WORD bitCount);
  LONG DecodePlaced(CJpegFileReader& reader, IMediaSample* output, const FrameSettings& settings, WORD bitCount);
  LONG DecodeStretched(CJpegFileReader& reader, int eighths, IMediaSample* output, const FrameSettings& settings,
                       WORD bitCount);
  void OfferPictureSize(IMediaSample* output, LONG width, LONG height);
  void FinishSample(IMediaSample* output, LONG length);

  // Scaling's DCs and sections, kept between frames; used by the streaming thread only.
  CJpegStretcher m_stretcher;

  // The settings below are guarded by m_csSettings, a lock of their own: the streaming thread
  // reads them inside Receive, which the filter's state lock must never wait for.
  CCritSec m_csSettings;

  REFERENCE_TIME m_rtStart = 0;  // times of the last input sample (0 when it carried none)
  REFERENCE_TIME m_rtStop = 0;
  LONG m_outputWidth = 640;
  LONG m_outputHeight = 480;
  LONG m_stretch = 1;
  LONG m_flipVertical = 0;
  LONG m_outputImageSize = 640 * 480 * 3;
  LONG m_incrementalInput = 0;
  BOOL m_output24 = TRUE;  // 3 bytes per pixel, else 4
  BYTE* m_pictureBuffer = nullptr;
  LONG m_pictureLength = 0;
  char m_logFile[kLogFileBytes] = {};
  LONG m_logMode = 0;
  LONG m_autoResize = 0;
  LONG m_outputBuffers = 1;
};
