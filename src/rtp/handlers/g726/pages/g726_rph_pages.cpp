// The four pages of the G.726 handlers: their settings page and the payload handlers' shared
// log page, bound to each handler's interfaces.
#include "lumora/g726_rtp_rph.h"
#include "module/class_factories.h"
#include "rtp/handlers/core/pages/rph_log_page.h"
#include "rtp/handlers/g726/pages/g726_settings_page.h"

namespace {

// These records must outlive the pages: CG726SettingsPage keeps a reference to its kind, not a
// copy, so they are constants at namespace scope and not locals of the functions below.
const G726SettingsPageKind kFilterSettings = {"G726 RTP RPH Property Page", "G726 RTP RPH", &IID_IG726RTPRPH};
const RphLogPageKind kFilterLog = {"G726 RTP RPH Property Page Log", "Log", &IID_IG726RTPRPHLog};
const G726SettingsPageKind kStreamSettings = {"G726 RTP RPH Stream Property Page", "G726 RTP RPH Stream",
                                              &IID_IG726RtpRphStream};
// Both log pages use the same tab text; what sets them apart is the page name and the interface
// they ask the handler for.
const RphLogPageKind kStreamLog = {"G726 RTP RPH Stream Property Page Log", "Log", &IID_IG726RtpRphStreamLog};

}  // namespace

// A class factory's create function has no parameter for a kind, so each page gets a function that
// binds one.
CUnknown* CALLBACK CreateG726RtpRphPropertyPage(LPUNKNOWN outer, HRESULT* phr) {
  return CG726SettingsPage::CreateInstance(kFilterSettings, outer, phr);
}
CUnknown* CALLBACK CreateG726RtpRphPropertyPageLog(LPUNKNOWN outer, HRESULT* phr) {
  return CRphLogPage::CreateInstance(kFilterLog, outer, phr);
}
CUnknown* CALLBACK CreateG726RtpRphStreamPropertyPage(LPUNKNOWN outer, HRESULT* phr) {
  return CG726SettingsPage::CreateInstance(kStreamSettings, outer, phr);
}
CUnknown* CALLBACK CreateG726RtpRphStreamPropertyPageLog(LPUNKNOWN outer, HRESULT* phr) {
  return CRphLogPage::CreateInstance(kStreamLog, outer, phr);
}
