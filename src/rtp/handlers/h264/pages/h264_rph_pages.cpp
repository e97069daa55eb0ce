// The four pages of the H.264 handlers: the shared settings and log pages of the payload
// handlers, bound to each handler's interfaces.
#include "lumora/h264_rtp_rph.h"
#include "module/class_factories.h"
#include "rtp/handlers/core/pages/rph_log_page.h"
#include "rtp/handlers/core/pages/rph_settings_page.h"

namespace {

// Creates the settings page and the log page for each of the two H.264 handlers. The page classes
// are shared, and what sets one page apart is the constant passed to CreateInstance: its names and
// the interface ID it works with. The constants have static storage, so they stay valid for as
// long as a page may refer to them.
const RphSettingsPageKind kQxSettings = {"H264 RTP RPH Property Page", "H264 RTP RPH", &IID_IH264RTPRPH, true};
const RphLogPageKind kQxLog = {"H264 RTP RPH Property Page Log", "Log", &IID_IH264RTPRPHLog};
const RphSettingsPageKind kStreamSettings = {"H264 RTP RPH Stream Property Page", "H264 RTP RPH Stream",
                                             &IID_IH264RtpRphStream, true};
const RphLogPageKind kStreamLog = {"H264 RTP RPH Stream Property Page Log", "Log", &IID_IH264RtpRphStreamLog};

}  // namespace

CUnknown* CALLBACK CreateH264RtpRphPropertyPage(LPUNKNOWN outer, HRESULT* phr) {
  return CRphSettingsPage::CreateInstance(kQxSettings, outer, phr);
}
CUnknown* CALLBACK CreateH264RtpRphPropertyPageLog(LPUNKNOWN outer, HRESULT* phr) {
  return CRphLogPage::CreateInstance(kQxLog, outer, phr);
}
// The stream handler has interface IDs of its own, so its pages need the kStream constants; the
// kQx ones name the other handler's interfaces.
CUnknown* CALLBACK CreateH264RtpRphStreamPropertyPage(LPUNKNOWN outer, HRESULT* phr) {
  return CRphSettingsPage::CreateInstance(kStreamSettings, outer, phr);
}
CUnknown* CALLBACK CreateH264RtpRphStreamPropertyPageLog(LPUNKNOWN outer, HRESULT* phr) {
  return CRphLogPage::CreateInstance(kStreamLog, outer, phr);
}
