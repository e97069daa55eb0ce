// The two pages of the MPEG-4 handler: the shared settings and log pages of the payload
// handlers, bound to its interfaces (no start-code check box).
#include "lumora/mp4_rtp_rph.h"
#include "module/class_factories.h"
#include "rtp/handlers/core/pages/rph_log_page.h"
#include "rtp/handlers/core/pages/rph_settings_page.h"

namespace {

const RphSettingsPageKind kSettings = {"MPEG-4 RTP RPH Property Page", "MPEG-4 RTP RPH", &IID_IMP4RTPRPH, false};
const RphLogPageKind kLog = {"MPEG-4 RTP RPH Property Page Log", "Log", &IID_IMP4RTPRPHLog};

}  // namespace

CUnknown* CALLBACK CreateMpeg4RtpRphPropertyPage(LPUNKNOWN outer, HRESULT* phr) {
  return CRphSettingsPage::CreateInstance(kSettings, outer, phr);
}
CUnknown* CALLBACK CreateMpeg4RtpRphPropertyPageLog(LPUNKNOWN outer, HRESULT* phr) {
  return CRphLogPage::CreateInstance(kLog, outer, phr);
}
