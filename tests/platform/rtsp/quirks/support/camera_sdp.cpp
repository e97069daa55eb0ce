/*
 * Builds the DESCRIBE answer in two steps. The control layout first fixes the base URL, the header
 * that announces it and the control strings; then the SDP is written from those strings, and the
 * same strings are resolved into the URLs expected in later requests. Since both come from one
 * source, a layout changed in the switch changes the text and the expected URLs together.
 */
#include "camera_sdp.h"

#include "camera_media.h"

namespace rtsp_camera {
namespace {

// How cameras mean a relative control under a base without a trailing slash: the base, a
// '/', the control (what clients in the field do, and what such cameras answer to).
std::string Join(const std::string& base, const std::string& control) {
  return base + (base.empty() || base.back() == '/' ? "" : "/") + control;
}

// The bare key goes in front and the semicolon at the end. With both quirks and no fmtp from the
// media, the result is "in-band-parameter-sets;packetization-mode=1;".
std::string VideoFmtp(const CameraQuirks& quirks) {
  std::string fmtp = LoadedMedia().h264Fmtp;
  if (fmtp.empty()) fmtp = "packetization-mode=1";
  if (quirks.fmtpBareKey) fmtp = "in-band-parameter-sets;" + fmtp;
  if (quirks.fmtpTrailingSemicolon) fmtp += ";";
  return fmtp;
}

}  // namespace

Presentation Describe(const CameraQuirks& quirks, const std::string& authority, const std::string& requestUrl) {
  Presentation p;
  const std::string root = "rtsp://" + authority;
  std::string base;
  std::string sessionControl;
  std::vector<std::string> controls = {"trackID=1", "trackID=2"};
  std::string applicationControl = "trackID=9";
  switch (quirks.controls) {
    case ControlLayout::kContentBase:
      base = root + "/live/";
      p.baseHeaders = {{"Content-Base", base}};
      break;
    case ControlLayout::kContentLocation:
      base = root + "/located/";
      p.baseHeaders = {{"Content-Location", base}};
      break;
    // No base header is sent here, so relative controls resolve against the URL of the request
    // itself.
    case ControlLayout::kRequestUrl:
      base = requestUrl;
      break;
    case ControlLayout::kAbsolute:
      base = root + "/live/";
      p.baseHeaders = {{"Content-Base", base}};
      sessionControl = root + "/aggregate";
      controls = {root + "/media/video", root + "/media/audio"};
      applicationControl = root + "/media/metadata";
      break;
    case ControlLayout::kAggregateStar:
      base = root + "/live/";
      p.baseHeaders = {{"Content-Base", base}};
      sessionControl = "*";
      break;
    // Join adds the missing slash, so the video track becomes ".../live.sdp/trackID=1" and
    // "live.sdp" is not replaced.
    case ControlLayout::kBaseWithoutSlash:
      base = root + "/live.sdp";
      p.baseHeaders = {{"Content-Base", base}};
      break;
    // The slash follows the whole path, query included: "/cam?x=1" gives ".../cam?x=1/trackID=0".
    // Track numbers start at 0 in this layout.
    case ControlLayout::kBaseWithQuery:
      base = root + quirks.path + "/";
      p.baseHeaders = {{"Content-Base", base}};
      controls = {"trackID=0", "trackID=1"};
      break;
    // The header carries the path alone, while base holds the full URL that the client has to
    // arrive at.
    case ControlLayout::kRelativeContentBase:
      base = root + "/relative/base/";
      p.baseHeaders = {{"Content-Base", "/relative/base/"}};
      break;
  }
  auto resolve = [&](const std::string& control) {
    return control.rfind("rtsp://", 0) == 0 ? control : Join(base, control);
  };
  // A session-level control names the aggregate URL; "*" is the base itself. Without one,
  // the base or the request URL serves.
  if (sessionControl.empty())
    p.aggregateUrls = {base, requestUrl};
  else
    p.aggregateUrls = {sessionControl == "*" ? base : resolve(sessionControl)};

  const std::string family = quirks.ipv6 ? "IP6" : "IP4";
  std::string& s = p.sdp;
  s = "v=0\r\n";
  if (!quirks.noOrigin) s += "o=- 1604 1 IN " + family + (quirks.ipv6 ? " ::1" : " 127.0.0.1") + "\r\n";
  s += "s=Scripted camera\r\n";
  s += "c=IN " + family + (quirks.ipv6 ? " ::" : " 0.0.0.0") + "\r\n";
  s += "t=0 0\r\n";
  s += "a=range:npt=0-\r\n";
  if (!sessionControl.empty()) s += "a=control:" + sessionControl + "\r\n";
  // This section precedes video and audio, so a client can't take the first m= line for the video.
  if (quirks.applicationMedia || quirks.onlyApplication) {
    s += "m=application 0 RTP/AVP 107\r\n";
    s += "a=rtpmap:107 vnd.onvif.metadata/90000\r\n";
    s += "a=control:" + applicationControl + "\r\n";
    p.applicationUrl = resolve(applicationControl);
  }
  // trackUrls stays empty on this path.
  if (quirks.onlyApplication) return p;
  s += "m=video 0 RTP/AVP 96\r\n";
  s += "b=AS:600\r\n";
  s += "a=rtpmap:96 H264/90000\r\n";
  s += "a=fmtp:96 " + VideoFmtp(quirks) + "\r\n";
  // These attributes name payload types that their m= lines don't offer: 97 under a video line
  // with 96, and 8 under an audio line with 0.
  if (quirks.foreignPayloadAttributes) {
    s += "a=rtpmap:97 H265/90000\r\n";
    s += "a=fmtp:97 sprop-vps=QAEMAf//AWAAAAMAAAMAAAMAAAMAlqwJ\r\n";
  }
  s += "a=control:" + controls[0] + "\r\n";
  s += "m=audio 0 RTP/AVP 0\r\n";
  s += "a=rtpmap:0 PCMU/8000\r\n";
  if (quirks.foreignPayloadAttributes) s += "a=fmtp:8 mode=robust\r\n";
  s += "a=control:" + controls[1] + "\r\n";
  p.trackUrls = {resolve(controls[0]), resolve(controls[1])};
  return p;
}

}  // namespace rtsp_camera
