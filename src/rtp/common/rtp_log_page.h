// The log page that the RTP family's filters share (the packetiser, the sender, the payload
// handlers): three radio buttons for the log mode (off, errors, every packet) and the log
// file name, editable only while logging is off. A click applies at once: turning logging on
// first opens the named file, and a file that cannot be opened turns the page back to off.
//
// The logic works on any log interface of the family's shape (put_LogMode, get_LogMode,
// put_LogFile, get_LogFile); CRtpLogPageOf binds it to one.
#pragma once

#include "common/property_page.h"

class CRtpLogPage : public CLumoraPropertyPage {
 public:
  static constexpr int kDialog = 103;
  static constexpr int kOffRadio = 1022;
  static constexpr int kErrorsRadio = 1023;
  static constexpr int kAllRadio = 1024;
  static constexpr int kFileEdit = 1005;
  static constexpr int kNameBytes = 256;

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  // The template is registered again before the dialog is made: another page of the module
  // may have registered its own under the same number since this one was created.
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;

 protected:
  // `title` is the text of string `titleId`.
  CRtpLogPage(LPCTSTR name, LPUNKNOWN outer, int titleId, const char* title, const IID& iid);
  ~CRtpLogPage() override;

  virtual HRESULT PutMode(LONG mode) = 0;
  virtual HRESULT GetMode(LONG* mode) = 0;
  virtual HRESULT PutFile(const char* path) = 0;
  virtual HRESULT GetFile(char* path) = 0;

  IUnknown* m_pLog = nullptr;  // the log interface, as asked for by `m_iid`

 private:
  void RegisterResources();
  void FillControls(HWND hwnd);
  void ChooseMode(HWND hwnd, LONG mode);
  void EnableNameEdit(HWND hwnd);

  const IID m_iid;
  int m_titleId;
  const char* m_title;
  bool m_active = false;
};

template <class Log>
class CRtpLogPageOf final : public CRtpLogPage {
 public:
  CRtpLogPageOf(LPCTSTR name, LPUNKNOWN outer, int titleId, const char* title, const IID& iid)
      : CRtpLogPage(name, outer, titleId, title, iid) {}

 private:
  Log* log() { return static_cast<Log*>(static_cast<void*>(m_pLog)); }
  HRESULT PutMode(LONG mode) override { return log()->put_LogMode(mode); }
  HRESULT GetMode(LONG* mode) override { return log()->get_LogMode(mode); }
  HRESULT PutFile(const char* path) override { return log()->put_LogFile(path); }
  HRESULT GetFile(char* path) override { return log()->get_LogFile(path); }
};
