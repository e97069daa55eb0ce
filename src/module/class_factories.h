// Creation functions of the class table, one per entry. Each family defines its own; entries
// whose filter or page is not built yet share CreateNotBuilt, which fails with E_NOTIMPL.
#pragma once

#include <streams.h>

CUnknown* CALLBACK CreateNotBuilt(LPUNKNOWN outer, HRESULT* phr);

// The creation every filter's CreateInstance shares: `make` (a lambda inside the filter's own
// CreateInstance, which may reach its private constructor) builds the filter with the outer
// unknown and a result the constructor may set; a filter that could not be made, or whose
// constructor failed, is freed, and the result goes back through `phr`.
template <class Filter>
CUnknown* CreateFilter(LPUNKNOWN outer, HRESULT* phr, Filter* (*make)(LPUNKNOWN, HRESULT*)) {
  HRESULT hr = S_OK;
  Filter* filter = make(outer, &hr);
  if (filter == nullptr) hr = E_OUTOFMEMORY;
  if (FAILED(hr)) {
    delete filter;
    filter = nullptr;
  }
  if (phr != nullptr) *phr = hr;
  return filter;
}

#define CreateH264RtpRphQx CreateNotBuilt
#define CreateH264RtpRphPropertyPage CreateNotBuilt
#define CreateH264RtpRphPropertyPageLog CreateNotBuilt
#define CreateWzfFileReaderQx CreateNotBuilt
#define CreateWzfFileReaderPropertyPage CreateNotBuilt
#define CreateQmxDecoder CreateNotBuilt
#define CreateQmxDecoderProperties CreateNotBuilt
#define CreateQmxHttpReceiver CreateNotBuilt
#define CreateQmxHttpReceiverProperties CreateNotBuilt
#define CreateMpeg4HttpReceiverQxko CreateNotBuilt
#define CreateHttpReceiverPropertyPage CreateNotBuilt
CUnknown* CALLBACK CreateJpegDecoderQxko(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateJpegDecoderPropertyPage(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateJpegHttpReceiverQxko(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateJpegHttpSenderPropertyPage(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateJpegHttpReceiverPropertyPage(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateJpegHttpReceiverQxcam(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateJpegHttpSenderPropertyPageCam(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateJpegHttpReceiverPropertyPageCam(LPUNKNOWN outer, HRESULT* phr);
#define CreateJpegVkfFileReaderQx CreateNotBuilt
#define CreateJpegVkfFileReaderPropertyPage CreateNotBuilt
#define CreateMp4RtpRphQx CreateNotBuilt
#define CreateMpeg4RtpRphPropertyPage CreateNotBuilt
#define CreateMpeg4RtpRphPropertyPageLog CreateNotBuilt
CUnknown* CALLBACK CreateRtpReceiverQx(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateRtpReceiverPropertyPageRtp(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateRtpReceiverPropertyPageRtcp(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateRtpReceiverPropertyPageLog(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateRtpReceiverPropertyPageHttp(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateRtpReceiverTrcam(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateRtpReceiverPropertyPageRtpCam(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateRtpReceiverPropertyPageRtcpCam(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateRtpReceiverPropertyPageLogCam(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateRtpReceiverPropertyPageHttpCam(LPUNKNOWN outer, HRESULT* phr);
#define CreateVkfFileReader CreateNotBuilt
#define CreateVkfFileReaderPropertyPage CreateNotBuilt
#define CreateMp4FileReader CreateNotBuilt
#define CreateMp4FileReaderPropertyPage CreateNotBuilt
#define CreatePlaybackQx CreateNotBuilt
#define CreatePlaybackPropertyPage CreateNotBuilt
CUnknown* CALLBACK CreateRawDataReceiver(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateRawDataReceiverPropertyPage(LPUNKNOWN outer, HRESULT* phr);
#define CreateG726HttpReceiver CreateNotBuilt
#define CreateG726HttpReceiverPropertyPage CreateNotBuilt
#define CreateG726HttpReceiverPlay CreateNotBuilt
#define CreateG726HttpReceiverPlayPropertyPage CreateNotBuilt
#define CreateHttpSender CreateNotBuilt
#define CreateG726RtpRphFilter CreateNotBuilt
#define CreateG726RtpRphPropertyPage CreateNotBuilt
#define CreateG726RtpRphPropertyPageLog CreateNotBuilt
#define CreateG726RtpSphFilter CreateNotBuilt
#define CreateG726RtpSphPropertyPage CreateNotBuilt
#define CreateG726RtpSphPropertyPageLog CreateNotBuilt
#define CreateDovlRtpSender CreateNotBuilt
#define CreateDovlRtpSenderPropertyPageRtp CreateNotBuilt
#define CreateDovlRtpSenderPropertyPageRtcp CreateNotBuilt
#define CreateDovlRtpSenderPropertyPageLog CreateNotBuilt
#define CreateVksFileReader CreateNotBuilt
#define CreateRtspReceiver CreateNotBuilt
#define CreateRtspReceiverPropertyPage CreateNotBuilt
#define CreateHttpReceiverPush CreateNotBuilt
#define CreateHttpReceiverPushPropertyPage CreateNotBuilt
#define CreatePlaybackAudioQx CreateNotBuilt
#define CreatePlaybackAudioPropertyPage CreateNotBuilt
CUnknown* CALLBACK CreateJpegInAdapter(LPUNKNOWN outer, HRESULT* phr);
#define CreateH264RtpRphStream CreateNotBuilt
#define CreateH264RtpRphStreamPropertyPage CreateNotBuilt
#define CreateH264RtpRphStreamPropertyPageLog CreateNotBuilt
#define CreateG726RtpRphStream CreateNotBuilt
#define CreateG726RtpRphStreamPropertyPage CreateNotBuilt
#define CreateG726RtpRphStreamPropertyPageLog CreateNotBuilt
