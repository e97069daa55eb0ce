// "RawDataReceiver": a source filter the host feeds itself. Each IRawDataReceiver::put_Data
// hands in one RawFrame; the output pin "Raw Data" checks its tags against the declared
// stream mode, tells the host's window about mismatches, keeps the frame's time for the host
// and delivers the bare frame, one per sample, as MPEG-4, JPEG or H.264 video.
#pragma once

#include <streams.h>

#include "common/queue_source_stream.h"

#include "common/queue_manage.h"
#include "jpeg/adapters/raw_data/raw_data_frame.h"
#include "lumora/raw_data_receiver.h"

class CRawDataReceiver;

class CRawDataSender : public CQueueSourceStream {
 public:
  CRawDataSender(HRESULT* phr, CRawDataReceiver* receiver, CQueueManage* frames);

  static constexpr LONG kBufferCount = 5;
  static constexpr LONG kBufferBytes = 0x200000;

  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT FillBuffer(IMediaSample* sample) override;

 protected:
  bool DeliverOne() override;

 private:
  RawFrameParse CheckFrame(const BYTE* frame, DWORD size);

  CRawDataReceiver* m_pReceiver;
  RawFrameInfoDelay m_infoDelay;
  BOOL m_delayArmed = FALSE;  // a stream kind of 4 was seen; stays set for the pin's life
};

class CRawDataReceiver : public CSource, public IRawDataReceiver, public ISpecifyPropertyPages {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  ~CRawDataReceiver() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IRawDataReceiver
  STDMETHODIMP put_Data(BYTE* data, LONG size) override;
  STDMETHODIMP put_StreamMode(LONG mode) override;
  STDMETHODIMP get_StreamMode(LONG* mode) override;
  STDMETHODIMP put_NotifyWindow(HWND window) override;
  STDMETHODIMP get_FrameTime(char* text) override;
  STDMETHODIMP get_TimeZoneOffset(LONG* minutes) override;
  STDMETHODIMP get_SummerTime(LONG* summerTime) override;
  STDMETHODIMP get_FrameHundredths(LONG* hundredths) override;
  STDMETHODIMP put_InfoDelay(LONG frames) override;
  STDMETHODIMP get_InfoDelay(LONG* frames) override;

  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // The pin's check of one RawFrame under the settings lock: posts the notifications, moves
  // the frame information on, and gives where the frame data lies (accepted is FALSE for a
  // refused frame).
  RawFrameParse CheckFrame(const BYTE* frame, DWORD size, BOOL* delayArmed, RawFrameInfoDelay* delay);

  static constexpr LONG kMaxQueuedFrames = 30;
  static constexpr size_t kFrameTimeBytes = 20;  // "YYYY/MM/DD hh:mm:ss" and its terminator

 private:
  CRawDataReceiver(LPUNKNOWN outer, HRESULT* phr);
  void Notify(WPARAM code);
  // The current frame information, copied under the settings lock.
  RawFrameInfo FrameInfo();

  CCritSec m_csSettings;  // stream mode, window, delay and the current frame information
  CCritSec m_csData;      // held by put_Data
  LONG m_streamMode = 0;
  HWND m_notifyWindow = nullptr;
  RawFrameInfo m_frameInfo;
  LONG m_infoDelay = 0;
  CQueueManage* m_pFrames = nullptr;
  CRawDataSender* m_pPin = nullptr;
};
