#include "sdp_streams.h"

#include <gst/sdp/gstsdpmessage.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "rtsp_url.h"

namespace lumora_rtsp {
namespace {

constexpr size_t kLargestSdp = 1 << 20;

bool IsNumber(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c)
    if (!isdigit(static_cast<unsigned char>(*c))) return false;
  return strlen(text) <= 3;
}

bool Lists(const std::vector<int>& types, int type) {
  for (int listed : types)
    if (listed == type) return true;
  return false;
}

// The payload type an "rtpmap"/"fmtp" value starts with, and the rest behind it; -1 if none.
int PayloadTypeOf(const char* value, std::string& rest) {
  if (value == nullptr) return -1;
  char* end = nullptr;
  const long type = strtol(value, &end, 10);
  if (end == value || type < 0 || type > 127) return -1;
  while (*end == ' ' || *end == '\t') ++end;
  rest = end;
  return static_cast<int>(type);
}

// RFC 3551 table 4 and 5: the clock rates of the static types cameras send.
int StaticClockRate(int type) {
  if (type == 0 || type == 8 || type == 3 || type == 5 || type == 4 || type == 18) return 8000;
  if (type == 26 || type == 32 || type == 34 || type == 31) return 90000;
  return 0;
}

// "a=fmtp:<pt> key=value;key2=value2": only its form is checked (the library needs none of
// the parameters; the payload handlers take theirs from the stream).
void CheckFmtp(const std::string& kind, const std::string& parameters, std::vector<std::string>& notes) {
  if (parameters.find_first_not_of(" \t") == std::string::npos) return;
  size_t begin = 0;
  for (;;) {
    const size_t semicolon = parameters.find(';', begin);
    const bool last = semicolon == std::string::npos;
    std::string item = parameters.substr(begin, last ? std::string::npos : semicolon - begin);
    const size_t first = item.find_first_not_of(" \t\r");
    item = first == std::string::npos ? "" : item.substr(first, item.find_last_not_of(" \t\r") - first + 1);
    if (item.empty())
      notes.push_back("SDP " + kind + (last ? ": fmtp ends with ';'" : ": empty fmtp parameter between ';'"));
    else if (item.find('=') == std::string::npos)
      notes.push_back("SDP " + kind + ": fmtp key '" + item.substr(0, 32) + "' without a value");
    if (last) break;
    begin = semicolon + 1;
  }
}

void ReadAttributes(const GstSDPMedia* media, const std::string& kind, const std::string& base, SdpStream& stream,
                    std::vector<std::string>& notes) {
  const int first_type = stream.payloadTypes.empty() ? -1 : stream.payloadTypes.front();
  for (guint i = 0; i < gst_sdp_media_attributes_len(media); ++i) {
    const GstSDPAttribute* attribute = gst_sdp_media_get_attribute(media, i);
    if (attribute == nullptr || attribute->key == nullptr) continue;
    const bool rtpmap = strcmp(attribute->key, "rtpmap") == 0;
    const bool fmtp = strcmp(attribute->key, "fmtp") == 0;
    if (strcmp(attribute->key, "control") == 0 && attribute->value != nullptr) {
      stream.control = JoinControl(base, attribute->value);
      continue;
    }
    if (!rtpmap && !fmtp) continue;
    std::string rest;
    const int type = PayloadTypeOf(attribute->value, rest);
    if (type < 0 || !Lists(stream.payloadTypes, type)) {
      notes.push_back("SDP " + kind + ": a=" + attribute->key + " for payload type " + std::to_string(type) +
                      " that the m= line does not list");
      continue;
    }
    if (fmtp) {
      CheckFmtp(kind, rest, notes);
    } else if (type == first_type) {
      const size_t slash = rest.find('/');
      stream.encoding = rest.substr(0, slash);
      const int rate = slash == std::string::npos ? 0 : atoi(rest.c_str() + slash + 1);
      if (rate > 0) stream.clockRate = rate;
    }
  }
}

// One m= section as a stream; false (with a note) when it is not audio or video over RTP.
bool ReadMedia(const GstSDPMedia* media, const std::string& base, SdpStream& stream,
               std::vector<std::string>& notes) {
  const char* type = gst_sdp_media_get_media(media);
  const char* proto = gst_sdp_media_get_proto(media);
  const std::string kind = type != nullptr ? std::string(type).substr(0, 32) : std::string("(none)");
  if (kind != "video" && kind != "audio") {
    notes.push_back("SDP: media '" + kind + "' skipped");
    return false;
  }
  if (proto == nullptr || strncmp(proto, "RTP/AVP", 7) != 0) {
    notes.push_back("SDP " + kind + ": transport '" + std::string(proto != nullptr ? proto : "").substr(0, 32) +
                    "' is not RTP/AVP, media skipped");
    return false;
  }
  stream.kind = kind == "video" ? MediaKind::kVideo : MediaKind::kAudio;
  for (guint i = 0; i < gst_sdp_media_formats_len(media); ++i) {
    const char* format = gst_sdp_media_get_format(media, i);
    if (IsNumber(format) && atoi(format) <= 127) stream.payloadTypes.push_back(atoi(format));
    else notes.push_back("SDP " + kind + ": format '" + std::string(format != nullptr ? format : "").substr(0, 32) +
                         "' is not a payload type");
  }
  if (stream.payloadTypes.empty()) {
    notes.push_back("SDP " + kind + ": no payload type, media skipped");
    return false;
  }
  const int static_rate = StaticClockRate(stream.payloadTypes.front());
  stream.clockRate = static_rate != 0 ? static_rate : (stream.kind == MediaKind::kVideo ? 90000 : 8000);
  stream.control = base;
  ReadAttributes(media, kind, base, stream, notes);
  return true;
}

}  // namespace

bool ReadSdp(const uint8_t* body, size_t length, const std::string& base, SdpDescription& description,
             std::vector<std::string>& notes) {
  description = SdpDescription{};
  if (body == nullptr || length == 0 || length > kLargestSdp) {
    notes.push_back("SDP: empty or larger than 1 MiB");
    return false;
  }
  GstSDPMessage* sdp = nullptr;
  gst_sdp_message_new(&sdp);
  gst_sdp_message_parse_buffer(body, static_cast<guint>(length), sdp);
  const GstSDPOrigin* origin = gst_sdp_message_get_origin(sdp);
  if (origin == nullptr || origin->sess_id == nullptr) notes.push_back("SDP: no o= line");
  description.aggregateControl = base;
  const char* control = gst_sdp_message_get_attribute_val(sdp, "control");
  if (control != nullptr) description.aggregateControl = JoinControl(base, control);
  for (guint i = 0; i < gst_sdp_message_medias_len(sdp); ++i) {
    SdpStream stream;
    if (ReadMedia(gst_sdp_message_get_media(sdp, i), base, stream, notes)) description.streams.push_back(stream);
  }
  gst_sdp_message_free(sdp);
  if (description.streams.empty()) notes.push_back("SDP: no audio or video stream");
  return !description.streams.empty();
}

}  // namespace lumora_rtsp
