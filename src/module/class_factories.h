// Creation functions of the class table, one per entry. Each family defines its own; entries
// whose filter or page is not built yet share CreateNotBuilt, which fails with E_NOTIMPL.
#pragma once

#include <streams.h>

CUnknown* CALLBACK CreateNotBuilt(LPUNKNOWN outer, HRESULT* phr);

// The creation every filter's CreateInstance shares: `make` (a lambda inside the filter's own
// CreateInstance, which may reach its private constructor) builds the filter with the outer
// unknown and a result the constructor may set; a filter that could not be made, or whose
// constructor failed, is freed, and the result goes back through `phr`.
template <class Filter, class Make>
Filter* CreateFilter(LPUNKNOWN outer, HRESULT* phr, Make make) {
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

CUnknown* CALLBACK CreateH264RtpRphQx(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateH264RtpRphPropertyPage(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateH264RtpRphPropertyPageLog(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateWzfFileReaderQx(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateWzfFileReaderPropertyPage(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateQmxDecoder(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateQmxDecoderProperties(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateQmxHttpReceiver(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateQmxHttpReceiverProperties(LPUNKNOWN outer, HRESULT* phr);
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
CUnknown* CALLBACK CreateMp4RtpRphQx(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateMpeg4RtpRphPropertyPage(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateMpeg4RtpRphPropertyPageLog(LPUNKNOWN outer, HRESULT* phr);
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
CUnknown* CALLBACK CreateG726RtpRphFilter(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateG726RtpRphPropertyPage(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateG726RtpRphPropertyPageLog(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateG726RtpSphFilter(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateG726RtpSphPropertyPage(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateG726RtpSphPropertyPageLog(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateDovlRtpSender(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateDovlRtpSenderPropertyPageRtp(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateDovlRtpSenderPropertyPageRtcp(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateDovlRtpSenderPropertyPageLog(LPUNKNOWN outer, HRESULT* phr);
#define CreateVksFileReader CreateNotBuilt
CUnknown* CALLBACK CreateRtspReceiver(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateRtspReceiverPropertyPage(LPUNKNOWN outer, HRESULT* phr);
#define CreateHttpReceiverPush CreateNotBuilt
#define CreateHttpReceiverPushPropertyPage CreateNotBuilt
#define CreatePlaybackAudioQx CreateNotBuilt
#define CreatePlaybackAudioPropertyPage CreateNotBuilt
CUnknown* CALLBACK CreateJpegInAdapter(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateH264RtpRphStream(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateH264RtpRphStreamPropertyPage(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateH264RtpRphStreamPropertyPageLog(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateG726RtpRphStream(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateG726RtpRphStreamPropertyPage(LPUNKNOWN outer, HRESULT* phr);
CUnknown* CALLBACK CreateG726RtpRphStreamPropertyPageLog(LPUNKNOWN outer, HRESULT* phr);
