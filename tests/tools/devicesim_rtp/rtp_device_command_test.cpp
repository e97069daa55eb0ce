// lumora-devicesim --rtp as a user runs it: the receiver's settings printed, a stream started
// from the command line (with its SDP) or by the printed URLs, and a clean end on Ctrl-C.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "curl_client.h"
#include "rtp_test_support.h"

namespace {

using rtptest::Background;
using rtptest::Datagram;
using rtptest::UdpReceiver;
using std::chrono::milliseconds;

// Upper limit for each wait in these tests, not a delay: a wait returns as soon as its condition
// holds, so a generous value costs time only when a test fails.
constexpr milliseconds kPatience{20000};

// Polls the program's output until `pattern` matches; the first group, or empty.
std::string WaitForOutput(const Background& program, const std::string& pattern) {
  const std::regex re(pattern);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    std::smatch match;
    // The copy needs a name because `match` holds iterators into it, which must stay valid until
    // the group is copied out.
    const std::string output = program.Output();
    if (std::regex_search(output, match, re)) return match.size() > 1 ? match[1].str() : match[0].str();
    std::this_thread::sleep_for(milliseconds(50));
  }
  // Empty means the time ran out, so a pattern whose group can match nothing would look like a
  // timeout to the callers.
  return {};
}

TEST(RtpDeviceCommand, CameraStreamsToTheGivenAddressAndPrintsItsSdp) {
  UdpReceiver receiver;
  ASSERT_TRUE(receiver.Open(AF_INET, 0));
  const std::string port = std::to_string(receiver.Port());
  // The receiver is bound before the program starts, since the stream begins without any request
  // and its first packet needs an open port.
  Background program(std::string(LUMORA_DEVICESIM_PATH) + " --rtp --camera --codec pcmu --port 0 --send-to 127.0.0.1:" + port +
                     " --passes 1 --speed 4 --samples 80");
  Datagram d;
  ASSERT_TRUE(receiver.Receive(&d, kPatience)) << program.Output();
  const rtptest::RtpFields f = rtptest::ReadRtp(d.bytes);
  EXPECT_EQ(f.payloadType, 0);
  // Mu-law takes one byte per sample, so `--samples 80` must give 80 bytes behind the header.
  EXPECT_EQ(d.bytes.size() - f.payloadOffset, 80u);
  EXPECT_FALSE(WaitForOutput(program, "ended \\(end of stream\\)").empty()) << program.Output();
  const std::string output = program.Output();
  EXPECT_NE(output.find("simulated RTP camera on http://127.0.0.1:"), std::string::npos) << output;
  for (const char* line : {"PortParamName   my_port", "ExtraUrl", "IntervalUrl", "CameraIdUrl", "BlackWhiteUrl"}) {
    EXPECT_NE(output.find(line), std::string::npos) << line;
  }
  EXPECT_NE(output.find("m=audio " + port + " RTP/AVP 0\r\na=rtpmap:0 PCMU/8000"), std::string::npos) << output;
  program.Interrupt();
  int exit = -1;
  ASSERT_TRUE(program.Wait(kPatience, &exit));
  EXPECT_EQ(exit, 0);
}

TEST(RtpDeviceCommand, RecorderServesThePrintedUrls) {
  Background program(std::string(LUMORA_DEVICESIM_PATH) + " --rtp --port 0 --codec h264 --codec g726-24");
  // With `--port 0` the port is known only from the output. The group stops before the last slash,
  // so paths can be appended to `base`.
  const std::string base = WaitForOutput(program, "LoginPageUrl +(http://[0-9.:]+)/");
  ASSERT_FALSE(base.empty()) << program.Output();
  const std::string start = WaitForOutput(program, "DeviceInfoUrl2 +(\\S+)");
  EXPECT_EQ(start, base + "/cgi-bin/rtp_start.cgi?CAM=1");
  const std::string page = qmxtest::Curl(base + "/login.html?UID=-1").Text();
  const size_t at = page.find("var strKey = \"");
  ASSERT_NE(at, std::string::npos);
  // The searched text is 14 characters long, quote included. Found at 200, it puts the key at 214;
  // a closing quote at 218 gives 218 - 200 - 14 = 4 characters.
  const std::string key = page.substr(at + 14, page.find('"', at + 14) - at - 14);
  const std::string login = qmxtest::Curl(base + "/cgi-bin/login.cgi?USER=" + devicesim::ScrambleForDevice("ADMIN", key) +
                                          "&PASS=" + devicesim::ScrambleForDevice("80706", key) + "&KEY=" + key)
                                .Text();
  ASSERT_EQ(login.rfind("UID=", 0), 0u) << login;
  // `atoi` stops at the first character that is not a digit, so a line end after the number does
  // not get into the next URLs: "UID=57\r\n" gives "57".
  const std::string uid = std::to_string(std::atoi(login.c_str() + 4));
  const std::string settings = qmxtest::Curl(base + "/cgi-bin/setting.cgi?UID=" + uid).Text();
  EXPECT_NE(settings.find("LIVE_COMP_02CH=G726-24\r\n"), std::string::npos) << settings;
  UdpReceiver receiver;
  ASSERT_TRUE(receiver.Open(AF_INET, 0));
  const std::string port = std::to_string(receiver.Port());
  // CAM=2 is the second `--codec` of the command line, G726-24, as the settings above list it for
  // channel 02.
  ASSERT_EQ(qmxtest::Curl(base + "/cgi-bin/rtp_start.cgi?CAM=2&UID=" + uid + "&PORT=" + port).status, 200);
  Datagram d;
  ASSERT_TRUE(receiver.Receive(&d, kPatience));
  EXPECT_EQ(rtptest::ReadRtp(d.bytes).payloadType, 97);
  EXPECT_FALSE(WaitForOutput(program, "stream g726-24 to 127.0.0.1 port " + port).empty()) << program.Output();
  program.Interrupt();
  int exit = -1;
  ASSERT_TRUE(program.Wait(kPatience, &exit));
  EXPECT_EQ(exit, 0);
  // Read only after the program has exited, so that its last lines are included. The stream was
  // still running at the interrupt, hence this reason and not "end of stream".
  EXPECT_NE(program.Output().find("ended (device stopped)"), std::string::npos) << program.Output();
}

}  // namespace
