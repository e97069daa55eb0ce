// The RTP sender's three property pages, each working only through the sender's interfaces and
// applying a change the moment a control is clicked or an edit loses the focus:
//   "DOVL RTP Sender Property Page (RTP)"   destination, ports, modes, start and stop;
//   "DOVL RTP Sender Property Page (RTCP)"  RTCP bandwidth, members, senders, SDES items;
//   "DOVL RTP Sender Property Page (Log)"   the RTP family's log page.
#pragma once

#include "common/property_page.h"
#include "lumora/rtp_sender.h"

// What the RTP and RTCP pages share: the sender's interface and the activation flag.
class CDOVLRTPSenderPage : public CLumoraPropertyPage {
 public:
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnApplyChanges() override;
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;

 protected:
  CDOVLRTPSenderPage(LPCTSTR name, LPUNKNOWN outer, int dialogId, int titleId);
  virtual void RegisterResources() = 0;

  IDOVLSend_DOVLRTPSender* m_pSender = nullptr;

 private:
  bool m_active = false;
};

class CDOVLRTPSenderPropertiesRTP final : public CDOVLRTPSenderPage {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  static constexpr int kDialog = 101;
  static constexpr int kTitle = 306;
  static constexpr int kMulticastCheck = 1002;
  static constexpr int kPacingCheck = 1005;
  static constexpr int kAddressEdit = 1012;
  static constexpr int kStartButton = 1013;
  static constexpr int kStopButton = 1014;
  static constexpr int kPortEdit = 1016;
  static constexpr int kLocalPortEdit = 1017;
  static constexpr int kTtlEdit = 1018;
  static constexpr int kSsrcEdit = 1020;
  static constexpr int kIntervalEdit = 1021;
  static constexpr int kPauseEdit = 1022;
  static constexpr int kReservedEdit = 1023;
  static constexpr int kOptionEdit = 1024;

  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  explicit CDOVLRTPSenderPropertiesRTP(LPUNKNOWN outer);
  void RegisterResources() override;
  void FillControls(HWND hwnd);
  void ShowSending(HWND hwnd, bool sending);
  void EnablePacingEdits(HWND hwnd, bool enable);
  void WriteEdit(HWND hwnd, int id);
  void OnCommand(HWND hwnd, int id, int notification);
};

class CDOVLRTPSenderPropertiesRTCP final : public CDOVLRTPSenderPage {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  static constexpr int kDialog = 102;
  static constexpr int kTitle = 307;
  static constexpr int kMemberCount = 1010;
  static constexpr int kSenderCount = 1011;
  static constexpr int kMemberList = 1012;
  static constexpr int kSenderList = 1013;
  static constexpr int kBandwidthEdit = 1014;
  static constexpr int kSsrcEdit = 1026;
  // The SDES items of types 1 to 7 (CNAME, NAME, EMAIL, PHONE, LOC, TOOL, NOTE).
  static constexpr int kItemEdits[7] = {1015, 1016, 1018, 1024, 1021, 1022, 1019};

  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  explicit CDOVLRTPSenderPropertiesRTCP(LPUNKNOWN outer);
  void RegisterResources() override;
  void FillControls(HWND hwnd);
  void FillList(HWND hwnd, bool senders);
  void ShowParticipant(HWND hwnd, DWORD ssrc);
};
