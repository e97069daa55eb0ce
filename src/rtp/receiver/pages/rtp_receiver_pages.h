// The RTP receivers' four property pages, one implementation for the recorder and the camera
// build: "RTP Receiver Property Page ( RTP )" (addresses, port, modes, start and stop),
// "( RTCP )" (bandwidth, members, senders, a participant's SDES items), "( Log )" and
// "( HTTP )" (a test console over ILiveHTTP_Sender for the device's settings and commands).
// Each works only through the receiver's interfaces and writes a setting the moment its field
// loses the focus, so Apply has nothing left to do.
#pragma once

#include "common/log_page.h"
#include "common/property_page.h"
#include "lumora/rtp_receiver.h"
#include "rtp/receiver/rtp_receiver_build.h"

// Activation flag and the page's registration of its template.
class CRtpReceiverPage : public CLumoraPropertyPage {
 public:
  HRESULT OnActivate() override;
  HRESULT OnApplyChanges() override;
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;

 protected:
  CRtpReceiverPage(LPCTSTR name, LPUNKNOWN outer, int dialogId, int titleId);
  bool m_active = false;

 private:
  int m_dialog;
};

template <class Interface>
HRESULT ConnectInterface(IUnknown* object, REFIID iid, Interface** out) {
  *out = nullptr;
  if (object == nullptr) return E_POINTER;
  if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(out)))) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

class CDOVLRTPReceiverPropertiesRTP : public CRtpReceiverPage {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  explicit CDOVLRTPReceiverPropertiesRTP(LPUNKNOWN outer);
  void Fill(HWND hwnd);
  void ShowReceiveMode(HWND hwnd, BYTE mode);
  void ShowReceiving(HWND hwnd, BOOL receiving);
  void ShowAddresses(HWND hwnd);
  void OnCommand(HWND hwnd, int id, int notification);

  IRTPReceiver* m_pReceiver = nullptr;
};

class CDOVLRTPReceiverPropertiesRTCP : public CRtpReceiverPage {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  explicit CDOVLRTPReceiverPropertiesRTCP(LPUNKNOWN outer);
  void Fill(HWND hwnd);
  void FillList(HWND hwnd, int countId, int listId, HRESULT (STDMETHODCALLTYPE IRTPReceiver::*get)(LONG*, DWORD**));
  void ShowParticipant(HWND hwnd, DWORD ssrc);

  IRTPReceiver* m_pReceiver = nullptr;
};

class CDOVLRTPReceiverPropertiesLog : public CLogSettingsPage {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;

 protected:
  HRESULT Connect(IUnknown* object) override;
  void Disconnect() override;
  BOOL Connected() const override { return m_pLog != nullptr; }
  HRESULT GetMode(LONG* mode) override { return m_pLog->get_Log(mode); }
  HRESULT PutMode(LONG mode) override { return m_pLog->put_Log(mode); }
  HRESULT GetFile(char* name) override { return m_pLog->get_LogFile(name); }
  HRESULT PutFile(char* name) override { return m_pLog->put_LogFile(name); }

 private:
  explicit CDOVLRTPReceiverPropertiesLog(LPUNKNOWN outer);
  IDOVLRTPReceiverLog* m_pLog = nullptr;
};

class CDOVLRTPReceiverPropertiesHTTP : public CRtpReceiverPage {
 public:
  static CUnknown* CALLBACK CreateInstance(const RtpReceiverBuild& build, LPUNKNOWN outer, HRESULT* phr);
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CDOVLRTPReceiverPropertiesHTTP(const RtpReceiverBuild& build, LPUNKNOWN outer);
  void Fill(HWND hwnd);
  void ShowProxyMode(HWND hwnd, LONG mode);
  bool WriteField(HWND hwnd, int id);
  bool SelectRadio(HWND hwnd, int id);
  bool RunButton(HWND hwnd, int id);
  int SelectedBlackWhite(HWND hwnd) const;

  const RtpReceiverBuild& m_build;
  ILiveHTTP_Sender* m_pSender = nullptr;
};

// The page classes as the class table names them, one per build.
namespace korfilters {
using CDOVLRTPReceiverPropertiesRTP = ::CDOVLRTPReceiverPropertiesRTP;
using CDOVLRTPReceiverPropertiesRTCP = ::CDOVLRTPReceiverPropertiesRTCP;
using CDOVLRTPReceiverPropertiesLog = ::CDOVLRTPReceiverPropertiesLog;
using CDOVLRTPReceiverPropertiesHTTP = ::CDOVLRTPReceiverPropertiesHTTP;
}  // namespace korfilters
namespace camfilters {
using CDOVLRTPReceiverPropertiesRTP = ::CDOVLRTPReceiverPropertiesRTP;
using CDOVLRTPReceiverPropertiesRTCP = ::CDOVLRTPReceiverPropertiesRTCP;
using CDOVLRTPReceiverPropertiesLog = ::CDOVLRTPReceiverPropertiesLog;
using CDOVLRTPReceiverPropertiesHTTP = ::CDOVLRTPReceiverPropertiesHTTP;
}  // namespace camfilters
