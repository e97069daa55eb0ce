// lumora-rtspsim: an RTSP camera for tests, the sample host and the benchmarks, made of
// GStreamer's RTSP server. It serves H.264 video and mu-law sound from test sources over UDP,
// TCP interleaved and RTSP-over-HTTP (on the same port), with Basic and Digest accounts, and
// can be told to stop answering. Run with --help for the command line.
#include <gst/gst.h>
#include <gst/rtp/gstrtcpbuffer.h>
#include <gst/rtsp-server/rtsp-server.h>
#include <glib-unix.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ReadOptions matches these names by hand, so a new option needs an entry in both places.
constexpr const char* kUsage =
    "usage: lumora-rtspsim [options]\n"
    "  --address ADDR            listen address (default 127.0.0.1; ::1 or :: for IPv6)\n"
    "  --port N                  RTSP port, also for RTSP over HTTP (default 8554; 0 picks one)\n"
    "  --path PATH               mount path (default /test)\n"
    "  --account KIND:USER:PASS  an account, KIND basic, digest or any; repeatable;\n"
    "                            without one, access is open\n"
    "  --protocols LIST          lower transports served: udp, tcp or udp,tcp (default)\n"
    "  --session-timeout S       the Session header's timeout (default 60)\n"
    "  --video h264|none         (default h264)   --audio pcmu|none (default pcmu)\n"
    "  --width W --height H --fps F --bitrate KBIT   the H.264 source (320x240, 25, 500)\n"
    "  --packet-log FILE         a line per RTP packet sent: rtp PT SEQ SSRC LENGTH FNV1A64\n"
    "  --request-log FILE        a line per request: METHOD URI cseq=N session=0|1 auth=SCHEME,\n"
    "                            and per RTCP compound received: rtcp PT,PT,... valid=0|1\n"
    "  --hang-on METHOD          stop answering when a METHOD request arrives\n"
    "signals: SIGUSR1 stops answering (requests wait, media is held back), SIGUSR2 answers\n"
    "again, SIGINT/SIGTERM end the server.\n"
    "When listening it prints: rtspsim: ready rtsp://HOST:PORT/PATH\n";

// Filled by ReadOptions before the server starts and only read afterwards, so the callbacks use it
// without a lock. The port stays text because GStreamer takes the service as a string.
struct Options {
  std::string address = "127.0.0.1";
  std::string port = "8554";
  std::string path = "/test";
  std::vector<std::string> accounts;
  std::string protocols = "udp,tcp";
  int sessionTimeout = 60;
  std::string video = "h264";
  std::string audio = "pcmu";
  int width = 320;
  int height = 240;
  int fps = 25;
  int bitrate = 500;
  std::string packetLog;
  std::string requestLog;
  std::string hangOn;
};

Options g_options;
// Both logs stay null unless their option is given; LogLine then does nothing.
FILE* g_packetLog = nullptr;
FILE* g_requestLog = nullptr;
// Static GLib mutexes and conditions work zero-initialised, so none of these needs an init call.
GMutex g_logLock;
GMutex g_freezeLock;
GCond g_thawed;
// Changed only under g_freezeLock, so that waiters miss no wake-up; atomic because OnPacket and
// OnRequest read it without the lock.
std::atomic<bool> g_frozen{false};

// One lock spans text, newline and flush, so lines from different threads never mix. The flush
// lets a test read a line while the server is still running.
void LogLine(FILE* file, const std::string& line) {
  if (file == nullptr) return;
  g_mutex_lock(&g_logLock);
  fputs(line.c_str(), file);
  fputc('\n', file);
  fflush(file);
  g_mutex_unlock(&g_logLock);
}

void SetFrozen(bool frozen) {
  g_mutex_lock(&g_freezeLock);
  g_frozen = frozen;
  // Broadcast rather than signal, since more than one thread may be waiting.
  if (!frozen) g_cond_broadcast(&g_thawed);
  g_mutex_unlock(&g_freezeLock);
  fprintf(stderr, "rtspsim: %s\n", frozen ? "not answering" : "answering again");
}

// Blocks the calling thread until SetFrozen(false) and returns at once when nothing is frozen.
// g_cond_wait gives up the lock while it sleeps, which is what lets SetFrozen take it. The loop
// tests the flag again after each wake-up, because a wake-up can be spurious or a new freeze can
// have come first.
void WaitWhileFrozen() {
  g_mutex_lock(&g_freezeLock);
  while (g_frozen) g_cond_wait(&g_thawed, &g_freezeLock);
  g_mutex_unlock(&g_freezeLock);
}

// ---- Media -----------------------------------------------------------------------------------

uint64_t Fnv1a64(const uint8_t* data, size_t size) {
  // Each byte is XORed in before the multiplication, which wraps modulo 2^64. Empty input returns
  // the starting value.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ull;
  return hash;
}

void LogPacket(GstBuffer* buffer) {
  GstMapInfo map;
  if (buffer == nullptr || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  // Twelve bytes is the fixed RTP header; anything shorter has no complete SSRC to print and is
  // skipped.
  if (map.size >= 12) {
    const uint8_t* p = map.data;
    char line[128];
    // The mask removes the marker bit, so a second byte of 0xE0 prints as payload type 96.
    // Sequence number and SSRC are big-endian; the first SSRC byte is made unsigned because
    // shifting 0x80 or more by 24 would overflow an int. Length and hash cover the whole packet,
    // header included.
    snprintf(line, sizeof line, "rtp %u %u %u %zu %016llx", p[1] & 0x7fu, (p[2] << 8) | p[3],
             (unsigned{p[8]} << 24) | (p[9] << 16) | (p[10] << 8) | p[11], map.size,
             static_cast<unsigned long long>(Fnv1a64(p, map.size)));
    LogLine(g_packetLog, line);
  }
  gst_buffer_unmap(buffer, &map);
}

// Payloaders push single packets and, for the pieces of one frame, lists of them.
GstPadProbeReturn OnPacket(GstPad*, GstPadProbeInfo* info, gpointer) {
  // Tested before logging, so the log holds only packets that were let through. Dropped packets
  // are not sent later: the payloader has already numbered them, so a client sees a gap in the
  // sequence numbers after the thaw.
  if (g_frozen) return GST_PAD_PROBE_DROP;
  if (g_packetLog == nullptr) return GST_PAD_PROBE_OK;
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
    GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
    for (guint i = 0; i < gst_buffer_list_length(list); ++i) LogPacket(gst_buffer_list_get(list, i));
  } else {
    LogPacket(GST_PAD_PROBE_INFO_BUFFER(info));
  }
  return GST_PAD_PROBE_OK;
}

void OnReceivingRtcp(GObject*, GstBuffer* buffer, gpointer) {
  std::string types;
  GstRTCPBuffer rtcp = GST_RTCP_BUFFER_INIT;
  // Validity is noted separately and does not stop the listing, so a malformed compound still gets
  // a log line.
  const bool valid = gst_rtcp_buffer_validate(buffer);
  if (gst_rtcp_buffer_map(buffer, GST_MAP_READ, &rtcp)) {
    GstRTCPPacket packet;
    for (gboolean more = gst_rtcp_buffer_get_first_packet(&rtcp, &packet); more;
         more = gst_rtcp_packet_move_to_next(&packet)) {
      if (!types.empty()) types += ',';
      types += std::to_string(static_cast<int>(gst_rtcp_packet_get_type(&packet)));
    }
    gst_rtcp_buffer_unmap(&rtcp);
  }
  // A receiver report followed by a source description is logged as "rtcp 201,202 valid=1"; "none"
  // stands in when no packet could be read.
  LogLine(g_requestLog, "rtcp " + (types.empty() ? std::string("none") : types) + " valid=" + (valid ? "1" : "0"));
}

// Connects to the RTP sessions here rather than in OnMediaConfigure because a stream has its
// session only once the media is prepared.
void OnMediaPrepared(GstRTSPMedia* media, gpointer) {
  for (guint i = 0; i < gst_rtsp_media_n_streams(media); ++i) {
    GObject* session = gst_rtsp_stream_get_rtpsession(gst_rtsp_media_get_stream(media, i));
    if (session == nullptr) continue;
    g_signal_connect(session, "on-receiving-rtcp", G_CALLBACK(OnReceivingRtcp), nullptr);
    // The getter returned a reference of our own; the signal connection does not need it.
    g_object_unref(session);
  }
}

// Runs for each media the factory builds and hooks OnPacket onto the payloaders, which it finds by
// the names LaunchLine gives them. With a single stream there is no pay1, and the loop passes over
// it.
void OnMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer) {
  GstElement* bin = gst_rtsp_media_get_element(media);
  for (const char* name : {"pay0", "pay1"}) {
    GstElement* payloader = gst_bin_get_by_name(GST_BIN(bin), name);
    if (payloader == nullptr) continue;
    GstPad* pad = gst_element_get_static_pad(payloader, "src");
    // Both probe types are needed: with buffers alone, frames that the payloader pushes as lists
    // would escape both the log and the freeze.
    gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST), OnPacket,
                      nullptr, nullptr);
    gst_object_unref(pad);
    gst_object_unref(payloader);
  }
  gst_object_unref(bin);
  if (g_requestLog != nullptr) g_signal_connect(media, "prepared", G_CALLBACK(OnMediaPrepared), nullptr);
}

// Describes the pipeline in gst-launch syntax. The RTSP server finds streams by payloader names
// counted from pay0 without gaps, so `pay` advances only for a stream that is present: with video
// off, the sound becomes pay0.
std::string LaunchLine() {
  std::string line = "(";
  int pay = 0;
  if (g_options.video == "h264") {
    // key-int-max equals the frame rate, so key frames are at most about a second apart, 25 frames
    // at the default rate. config-interval=1 repeats the parameter sets every second, so a decoder
    // need not rely on the session description for them.
    line += " videotestsrc is-live=true pattern=ball ! video/x-raw,width=" + std::to_string(g_options.width) +
            ",height=" + std::to_string(g_options.height) + ",framerate=" + std::to_string(g_options.fps) +
            "/1 ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=" + std::to_string(g_options.fps) +
            " bitrate=" + std::to_string(g_options.bitrate) +
            " ! video/x-h264,profile=baseline ! rtph264pay name=pay" + std::to_string(pay++) +
            " pt=96 config-interval=1";
  }
  if (g_options.audio == "pcmu") {
    line += " audiotestsrc is-live=true wave=sine freq=440 volume=0.3 ! audio/x-raw,rate=8000,channels=1 ! "
            "mulawenc ! rtppcmupay name=pay" + std::to_string(pay++) + " pt=0";
  }
  return line + " )";
}

// ---- Requests --------------------------------------------------------------------------------

GstRTSPStatusCode OnRequest(GstRTSPClient*, GstRTSPContext* ctx, gpointer method_name) {
  const char* method = static_cast<const char*>(method_name);
  // Logging comes before the freeze below, so the request that triggers a hang is still recorded.
  if (g_requestLog != nullptr && ctx->request != nullptr) {
    gchar* cseq = nullptr;
    gchar* session = nullptr;
    gchar* authorization = nullptr;
    // The header values belong to the message and are not freed; one that is absent leaves its
    // pointer null.
    gst_rtsp_message_get_header(ctx->request, GST_RTSP_HDR_CSEQ, &cseq, 0);
    const bool has_session = gst_rtsp_message_get_header(ctx->request, GST_RTSP_HDR_SESSION, &session, 0) == GST_RTSP_OK;
    gst_rtsp_message_get_header(ctx->request, GST_RTSP_HDR_AUTHORIZATION, &authorization, 0);
    std::string scheme = authorization != nullptr ? authorization : "none";
    // Keeps the text up to the first space: "Digest username=..." is logged as "Digest", without
    // the account details.
    scheme = scheme.substr(0, scheme.find(' '));
    GstRTSPMethod parsed = GST_RTSP_INVALID;
    const gchar* uri = nullptr;
    gst_rtsp_message_parse_request(ctx->request, &parsed, &uri, nullptr);
    LogLine(g_requestLog, std::string(method) + " " + (uri != nullptr ? uri : "?") + " cseq=" +
                              (cseq != nullptr ? cseq : "none") + " session=" + (has_session ? "1" : "0") +
                              " auth=" + scheme);
  }
  // The method name is compared without regard to case. The option stays armed, so after a thaw
  // the next request of that method freezes the server again.
  if (!g_options.hangOn.empty() && strcasecmp(g_options.hangOn.c_str(), method) == 0 && !g_frozen) SetFrozen(true);
  WaitWhileFrozen();
  // Lets the server go on to handle the request normally; an error status here would refuse it.
  return GST_RTSP_STS_OK;
}

void OnNewSession(GstRTSPClient*, GstRTSPSession* session, gpointer) {
  // ReadOptions accepts only timeouts above 0, so the cast keeps the value.
  gst_rtsp_session_set_timeout(session, static_cast<guint>(g_options.sessionTimeout));
}

void OnClientConnected(GstRTSPServer*, GstRTSPClient* client, gpointer) {
  // Pairs each signal, emitted before the server handles that request, with the name passed to
  // OnRequest. Methods without a row here are neither logged nor held by OnRequest. The names are
  // string literals, so the pointers stay valid for as long as the client lives.
  static const char* const kMethods[][2] = {
      {"pre-options-request", "OPTIONS"},       {"pre-describe-request", "DESCRIBE"},
      {"pre-setup-request", "SETUP"},           {"pre-play-request", "PLAY"},
      {"pre-pause-request", "PAUSE"},           {"pre-teardown-request", "TEARDOWN"},
      {"pre-get-parameter-request", "GET_PARAMETER"}, {"pre-set-parameter-request", "SET_PARAMETER"},
  };
  for (const auto& pair : kMethods)
    g_signal_connect(client, pair[0], G_CALLBACK(OnRequest), const_cast<char*>(pair[1]));
  g_signal_connect(client, "new-session", G_CALLBACK(OnNewSession), nullptr);
}

// ---- Setup -----------------------------------------------------------------------------------

bool AddAccounts(GstRTSPMediaFactory* factory, GstRTSPServer* server) {
  // Without an auth object the server asks for no credentials.
  if (g_options.accounts.empty()) return true;
  GstRTSPAuth* auth = gst_rtsp_auth_new();
  // All accounts share this token. Its role must match the one given to the factory below, or a
  // client could log in and still be denied the stream.
  GstRTSPToken* token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "viewer", nullptr);
  int methods = 0;
  for (const std::string& account : g_options.accounts) {
    const size_t first = account.find(':');
    // A missing first colon carries over into `second`, so the one test below catches both cases.
    const size_t second = first == std::string::npos ? first : account.find(':', first + 1);
    if (second == std::string::npos) return false;
    const std::string kind = account.substr(0, first);
    const std::string user = account.substr(first + 1, second - first - 1);
    // The password is everything after the second colon, so it may contain colons itself:
    // "basic:viewer:a:b" has the password "a:b".
    const std::string password = account.substr(second + 1);
    if (kind == "basic" || kind == "any") {
      gchar* basic = gst_rtsp_auth_make_basic(user.c_str(), password.c_str());
      gst_rtsp_auth_add_basic(auth, basic, token);
      g_free(basic);
      methods |= GST_RTSP_AUTH_BASIC;
    }
    if (kind == "digest" || kind == "any") {
      gst_rtsp_auth_add_digest(auth, user.c_str(), password.c_str(), token);
      methods |= GST_RTSP_AUTH_DIGEST;
    }
    if (kind != "basic" && kind != "digest" && kind != "any") return false;
  }
  // Only schemes used by at least one account are offered: with nothing but basic accounts,
  // clients get no Digest challenge.
  gst_rtsp_auth_set_supported_methods(auth, static_cast<GstRTSPAuthMethod>(methods));
  gst_rtsp_token_unref(token);
  gst_rtsp_media_factory_add_role(factory, "viewer", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                  GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
  gst_rtsp_server_set_auth(server, auth);
  g_object_unref(auth);
  return true;
}

// Fills g_options from name and value pairs; later values overwrite earlier ones, except that
// accounts add up. False makes main print the usage text and exit with 2, which also serves
// --help.
bool ReadOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help" || option == "-h") return false;
    // Every option past this point takes a value, so a name at the end of the line is an error.
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    // A path without a leading slash gets one, as mount points need it: "test" becomes "/test".
    if (option == "--address") g_options.address = value;
    else if (option == "--port") g_options.port = value;
    else if (option == "--path") g_options.path = value[0] == '/' ? value : "/" + value;
    else if (option == "--account") g_options.accounts.push_back(value);
    else if (option == "--protocols") g_options.protocols = value;
    else if (option == "--session-timeout") g_options.sessionTimeout = atoi(value.c_str());
    else if (option == "--video") g_options.video = value;
    else if (option == "--audio") g_options.audio = value;
    else if (option == "--width") g_options.width = atoi(value.c_str());
    else if (option == "--height") g_options.height = atoi(value.c_str());
    else if (option == "--fps") g_options.fps = atoi(value.c_str());
    else if (option == "--bitrate") g_options.bitrate = atoi(value.c_str());
    else if (option == "--packet-log") g_options.packetLog = value;
    else if (option == "--request-log") g_options.requestLog = value;
    else if (option == "--hang-on") g_options.hangOn = value;
    else return false;
  }
  // At least one stream must remain, and atoi turns text that is not a number into 0, which the
  // timeout test rejects.
  return (g_options.video == "h264" || g_options.video == "none") &&
         (g_options.audio == "pcmu" || g_options.audio == "none") &&
         !(g_options.video == "none" && g_options.audio == "none") && g_options.sessionTimeout > 0;
}

// GLib runs this from the main loop, not inside the signal handler, so taking a mutex and printing
// are allowed. Returning G_SOURCE_CONTINUE keeps the handler for the next signal.
gboolean OnFreeze(gpointer) {
  SetFrozen(true);
  return G_SOURCE_CONTINUE;
}

gboolean OnThaw(gpointer) {
  SetFrozen(false);
  return G_SOURCE_CONTINUE;
}

gboolean OnQuit(gpointer loop) {
  // Releases held requests first, so that no thread stays blocked in WaitWhileFrozen during
  // shutdown.
  SetFrozen(false);
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

gpointer RunServerLoop(gpointer loop) {
  g_main_loop_run(static_cast<GMainLoop*>(loop));
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // GStreamer gets no arguments, so its own options are not recognised and reach ReadOptions as
  // unknown ones.
  gst_init(nullptr, nullptr);
  if (!ReadOptions(argc, argv)) {
    fputs(kUsage, stderr);
    return 2;
  }
  if (!g_options.packetLog.empty()) g_packetLog = fopen(g_options.packetLog.c_str(), "w");
  if (!g_options.requestLog.empty()) g_requestLog = fopen(g_options.requestLog.c_str(), "w");

  GstRTSPServer* server = gst_rtsp_server_new();
  gst_rtsp_server_set_address(server, g_options.address.c_str());
  gst_rtsp_server_set_service(server, g_options.port.c_str());
  GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
  gst_rtsp_media_factory_set_launch(factory, LaunchLine().c_str());
  int protocols = 0;
  // Substring tests, so the order of the list does not matter; "udp,tcp" sets both bits.
  if (g_options.protocols.find("udp") != std::string::npos) protocols |= GST_RTSP_LOWER_TRANS_UDP;
  if (g_options.protocols.find("tcp") != std::string::npos) protocols |= GST_RTSP_LOWER_TRANS_TCP;
  gst_rtsp_media_factory_set_protocols(factory, static_cast<GstRTSPLowerTrans>(protocols));
  g_signal_connect(factory, "media-configure", G_CALLBACK(OnMediaConfigure), nullptr);
  if (!AddAccounts(factory, server)) {
    fputs(kUsage, stderr);
    return 2;
  }
  GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server);
  // The mount points take over the factory reference, which is why only `mounts` is released here.
  gst_rtsp_mount_points_add_factory(mounts, g_options.path.c_str(), factory);
  g_object_unref(mounts);
  g_signal_connect(server, "client-connected", G_CALLBACK(OnClientConnected), nullptr);

  // The server runs in a context and thread of its own, so that a request held back while not
  // answering never holds up the signals.
  GMainContext* context = g_main_context_new();
  GMainLoop* server_loop = g_main_loop_new(context, FALSE);
  // Attaching opens the listening socket, so a port already in use shows up here, before any ready
  // line is printed.
  if (gst_rtsp_server_attach(server, context) == 0) {
    fprintf(stderr, "rtspsim: cannot listen on %s port %s\n", g_options.address.c_str(), g_options.port.c_str());
    return 1;
  }
  GThread* server_thread = g_thread_new("rtspsim", RunServerLoop, server_loop);
  const bool ipv6 = g_options.address.find(':') != std::string::npos;
  // Asks for the bound port instead of repeating the option, since "--port 0" leaves the choice to
  // the system.
  printf("rtspsim: ready rtsp://%s%s%s:%d%s\n", ipv6 ? "[" : "", g_options.address.c_str(), ipv6 ? "]" : "",
         gst_rtsp_server_get_bound_port(server), g_options.path.c_str());
  // Output to a pipe is block-buffered, so without the flush a parent waiting for this line would
  // not see it.
  fflush(stdout);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGUSR1, OnFreeze, nullptr);
  g_unix_signal_add(SIGUSR2, OnThaw, nullptr);
  g_unix_signal_add(SIGINT, OnQuit, loop);
  g_unix_signal_add(SIGTERM, OnQuit, loop);
  g_main_loop_run(loop);
  // OnQuit stops only the main loop. The server loop is stopped from here, and the join waits for
  // RunServerLoop to return before the logs are closed.
  g_main_loop_quit(server_loop);
  g_thread_join(server_thread);
  if (g_packetLog != nullptr) fclose(g_packetLog);
  if (g_requestLog != nullptr) fclose(g_requestLog);
  return 0;
}
