// The QMX HTTP receiver's frame information getters: each reads one header copy under the
// information lock; a null pointer writes nothing. Big-endian fields come in host order.
#include "qmx/http_receiver/qmx_http_receiver.h"
#include "qmx/http_receiver/qmx_receiver_shared.h"

template <class Read>
HRESULT CQmxHttpReceiver::ReadDelivered(Read read) {
  CAutoLock guard(&m_shared->infoLock);
  read(m_shared->delivered);
  return S_OK;
}

template <class Read>
HRESULT CQmxHttpReceiver::ReadReceived(Read read) {
  CAutoLock guard(&m_shared->infoLock);
  read(m_shared->received);
  return S_OK;
}

namespace {

template <class T>
HRESULT Zero(T* out) {
  if (out != nullptr) *out = 0;
  return S_OK;
}

}  // namespace

#define QMX_FRAME_GETTER(Name, Type, Copy, Expression)                     \
  STDMETHODIMP CQmxHttpReceiver::Name(Type* out) {                          \
    if (out == nullptr) return S_OK;                                         \
    return Read##Copy([out](const QmxHeaderCopy& copy) { *out = (Expression); }); \
  }

STDMETHODIMP CQmxHttpReceiver::get_FrameText(char* text) {
  if (text == nullptr) return S_OK;
  return ReadDelivered([text](const QmxHeaderCopy& copy) { copy.CopyText(text); });
}

QMX_FRAME_GETTER(get_FrameNumber, ULONGLONG, Delivered, copy.FrameNumber())
STDMETHODIMP CQmxHttpReceiver::get_FrameReserved1(LONG* value) { return Zero(value); }
QMX_FRAME_GETTER(get_FrameCoding, LONG, Delivered, copy.CodingKind())
QMX_FRAME_GETTER(get_FrameLength, DWORD, Delivered, copy.TotalLength())
QMX_FRAME_GETTER(get_PictureWord, DWORD, Delivered, copy.FirstPictureWord())
QMX_FRAME_GETTER(get_FrameRate, DWORD, Delivered, copy.PictureRate())
QMX_FRAME_GETTER(get_PictureUnit, LONG, Delivered, copy.FirstPictureUnit())
QMX_FRAME_GETTER(get_FrameModeClass, LONG, Delivered, copy.ModeClass())
QMX_FRAME_GETTER(get_SkipFactor, LONG, Delivered, copy.SkipFactor())

STDMETHODIMP CQmxHttpReceiver::get_PictureTime(char* text) {
  if (text == nullptr) return S_OK;
  return ReadDelivered([text](const QmxHeaderCopy& copy) { FormatQmxPictureTime(copy.FirstPictureTime(), nullptr, text); });
}

STDMETHODIMP CQmxHttpReceiver::get_FrameReserved2(LONG* value) { return Zero(value); }
QMX_FRAME_GETTER(get_PictureDaylightFlag, LONG, Delivered, copy.FirstPictureFlags())
STDMETHODIMP CQmxHttpReceiver::get_FrameReserved3(LONG* value) { return Zero(value); }

STDMETHODIMP CQmxHttpReceiver::get_ReceivedPictureTime(char* text) {
  if (text == nullptr) return S_OK;
  return ReadReceived([text](const QmxHeaderCopy& copy) {
    const BYTE number = copy.FirstPictureNumber();
    FormatQmxPictureTime(copy.FirstPictureTime(), &number, text);
  });
}

STDMETHODIMP CQmxHttpReceiver::get_FrameReserved4(LONG* value) { return Zero(value); }
QMX_FRAME_GETTER(get_ReceivedPictureDaylightFlag, LONG, Received, copy.FirstPictureFlags())

#undef QMX_FRAME_GETTER
