// CRTSPReceiver ("RTSP Receiver"): a live source filter that brings a camera's RTSP session
// into the graph. The companion client library LumoraRtsp.so runs the session on the filter's
// session thread and hands each RTP packet to the packet listener, which sorts it onto the
// "RTP Video" or the "RTP Audio" pin by payload type. Tunnelled, the library talks to the
// filter's relay on the loopback interface, which carries RTSP over an HTTP GET and POST pair.
#pragma once

#include <streams.h>

#include "common/settings_map.h"
#include "lumora/rtsp_receiver.h"
#include "rtp/rtsp/rtsp_library.h"
#include "rtp/rtsp/rtsp_packet_pin.h"
#include "rtp/rtsp/rtsp_receiver_state.h"

class CRTSPReceiver : public CSource, public CBaseStreamControl, public IRTSPReceiver, public ISpecifyPropertyPages {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  ~CRTSPReceiver() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // IMediaFilter: a live source (VFW_S_CANT_CUE while paused).
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Stop() override;
  STDMETHODIMP GetState(DWORD milliseconds, FILTER_STATE* state) override;

  // IRTSPReceiver
  STDMETHODIMP StartLive() override;
  STDMETHODIMP StopLive() override;
  STDMETHODIMP put_ConnectionType(LONG type) override;
  STDMETHODIMP get_ConnectionType(LONG* type) override;
  STDMETHODIMP put_TransportMode(LONG mode) override;
  STDMETHODIMP get_TransportMode(LONG* mode) override;
  STDMETHODIMP put_Timeout(LONG seconds) override;
  STDMETHODIMP get_Timeout(LONG* seconds) override;
  STDMETHODIMP put_RtspRetryCount(LONG count) override;
  STDMETHODIMP get_RtspRetryCount(LONG* count) override;
  STDMETHODIMP put_RtspRetryInterval(LONG seconds) override;
  STDMETHODIMP get_RtspRetryInterval(LONG* seconds) override;
  STDMETHODIMP put_ServerAddress(char* address) override;
  STDMETHODIMP get_ServerAddress(char* address) override;
  STDMETHODIMP put_RtspPort(LONG port) override;
  STDMETHODIMP get_RtspPort(LONG* port) override;
  STDMETHODIMP put_TunnelHttpPort(LONG port) override;
  STDMETHODIMP get_TunnelHttpPort(LONG* port) override;
  STDMETHODIMP put_HealthCheckInterval(LONG seconds) override;
  STDMETHODIMP get_HealthCheckInterval(LONG* seconds) override;
  STDMETHODIMP put_RtspNotifyWindow(HWND window) override;
  STDMETHODIMP put_RtspProxyMode(LONG mode) override;
  STDMETHODIMP get_RtspProxyMode(LONG* mode) override;
  STDMETHODIMP put_RtspProxyPort(LONG port) override;
  STDMETHODIMP get_RtspProxyPort(LONG* port) override;
  STDMETHODIMP put_RtspProxyAddress(char* address) override;
  STDMETHODIMP get_RtspProxyAddress(char* address) override;
  STDMETHODIMP put_Codec(LONG codec) override;
  STDMETHODIMP get_Codec(LONG* codec) override;
  STDMETHODIMP put_RtspPath(char* path) override;
  STDMETHODIMP get_RtspPath(char* path) override;
  STDMETHODIMP put_Account(char* user, char* password, LONG mode) override;
  STDMETHODIMP get_Account(char* user, char* password, LONG* mode) override;
  STDMETHODIMP put_StartStatus(char* status) override;
  STDMETHODIMP get_StartStatus(char* status) override;
  STDMETHODIMP ParseParameters(char* text, LONG length) override;
  STDMETHODIMP GetParameter(char* name, char* value) override;
  STDMETHODIMP put_StreamNumber(LONG number) override;
  STDMETHODIMP get_StreamNumber(LONG* number) override;
  STDMETHODIMP put_HostSuffix(char* suffix) override;
  STDMETHODIMP get_HostSuffix(char* suffix) override;
  STDMETHODIMP put_RtspFlag(LONG flag) override;
  STDMETHODIMP get_RtspFlag(LONG* flag) override;
  STDMETHODIMP put_SecureHandle(HMODULE module) override;
  STDMETHODIMP put_SecureMode(LONG mode) override;

  // For tests and the host: the block the threads share, and the pins.
  RtspReceiverShared* Shared() const { return m_gd; }
  CRTSPPacketSender* VideoPin() const { return m_videoPin[0]; }
  CRTSPPacketSender* AudioPin() const { return m_audioPin[0]; }

 private:
  CRTSPReceiver(LPUNKNOWN outer, HRESULT* phr);

  BOOL Delivering() const { return m_gd->state.load() == kRtspDelivering; }
  HRESULT PutNumber(LONG& field, LONG value, LONG low, LONG high);
  HRESULT GetNumber(const LONG& field, LONG* value);
  HRESULT PutText(char (&field)[kRtspTextBytes], const char* text);
  HRESULT GetText(const char (&field)[kRtspTextBytes], char* text);
  void ReleaseSecure();
  void EndSessionThread();
  void PausePins(BOOL fromRunning, BOOL wakePins);

  RtspReceiverShared* m_gd = nullptr;
  CRtspLibraryModule* m_library = nullptr;
  CSettingsMap m_parameters;  // under the settings lock
  CRTSPPacketSender* m_videoPin[1] = {nullptr};
  CRTSPPacketSender* m_audioPin[1] = {nullptr};
  HMODULE m_secureModule = nullptr;
  SecureCreateInstanceFunction m_secureCreate = nullptr;
  SecureReleaseInstanceFunction m_secureRelease = nullptr;
};
