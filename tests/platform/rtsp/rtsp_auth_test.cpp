// Answers to authentication challenges: the RFC examples, the choice among several
// WWW-Authenticate headers, stale nonces and refusals.
#include <gtest/gtest.h>

#include <string>

#include "rtsp_auth.h"

namespace {

using lumora_rtsp::Authenticator;
using lumora_rtsp::Challenge;

// A 401 answer carrying the given WWW-Authenticate headers.
struct Unauthorized {
  // Each string becomes a WWW-Authenticate header of its own, in the order given. The message
  // keeps copies, so a caller may pass the c_str() of a local string.
  explicit Unauthorized(std::initializer_list<const char*> challenges) {
    gst_rtsp_message_init_response(&message, GST_RTSP_STS_UNAUTHORIZED, nullptr, nullptr);
    for (const char* challenge : challenges) gst_rtsp_message_add_header(&message, GST_RTSP_HDR_WWW_AUTHENTICATE, challenge);
  }
  // The message owns its headers, so they are freed here; tests hand out only its address while
  // the object lives.
  ~Unauthorized() { gst_rtsp_message_unset(&message); }
  // Must start zeroed: the init call in the constructor first clears whatever the message seems to
  // hold.
  GstRTSPMessage message{};
};

// A constant in place of a random source makes every run build the same headers.
uint32_t FixedRandom() { return 0x0a4f113b; }

// Reads one parameter back out of an Authorization header, quoted or bare: both uri="/a" and
// nc=00000001 give the plain value. A missing parameter gives "(none)", so a comparison with a
// real value fails visibly.
std::string Field(const std::string& header, const std::string& name) {
  const size_t at = header.find(name + "=");
  if (at == std::string::npos) return "(none)";
  size_t begin = at + name.size() + 1;
  const bool quoted = header[begin] == '"';
  if (quoted) ++begin;
  // A quoted value ends at its closing quote, so commas inside it survive; a bare one ends at the
  // next comma, or at the end of the header if it is the last.
  const size_t end = header.find(quoted ? '"' : ',', begin);
  return header.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Checks the hash alone, against published results. The same challenge serves both halves, and
// only qopAuth decides whether the nonce count and cnonce enter the hash.
TEST(RtspAuth, DigestResponsesOfTheRfcExamples) {
  Challenge challenge;
  challenge.scheme = Challenge::Scheme::kDigest;
  challenge.realm = "testrealm@host.com";
  challenge.nonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093";
  challenge.qopAuth = true;
  // RFC 2617 section 3.5.
  EXPECT_EQ(lumora_rtsp::DigestResponse(challenge, "Mufasa", "Circle Of Life", "GET", "/dir/index.html", "00000001",
                                        "0a4f113b"),
            "6629fae49393a05397450978507c4ef1");
  // RFC 2069 section 2.4 (with its erratum), no qop.
  challenge.qopAuth = false;
  // The password is written without spaces here, unlike the one above. Count and cnonce are empty
  // because the form without qop doesn't use them.
  EXPECT_EQ(lumora_rtsp::DigestResponse(challenge, "Mufasa", "CircleOfLife", "GET", "/dir/index.html", "", ""),
            "1949323746fe6a43ef61f9606e7febea");
}

// Digest wins whether it comes first or last, in separate headers or in one header with Basic. A
// Digest challenge with an algorithm that isn't supported gives way to Basic, and one without a
// nonce can't be answered, which leaves kNone.
TEST(RtspAuth, DigestPreferredAmongSeveralChallenges) {
  const struct {
    std::initializer_list<const char*> headers;
    Challenge::Scheme scheme;
  } rows[] = {
      {{"Basic realm=\"cam\"", "Digest realm=\"cam\", nonce=\"n1\""}, Challenge::Scheme::kDigest},
      {{"Digest realm=\"cam\", nonce=\"n1\", Basic realm=\"cam\""}, Challenge::Scheme::kDigest},
      {{"Basic realm=\"cam\""}, Challenge::Scheme::kBasic},
      {{"Digest realm=\"cam\", nonce=\"n1\", algorithm=SHA-512-256", "Basic realm=\"cam\""}, Challenge::Scheme::kBasic},
      {{"Digest realm=\"cam\""}, Challenge::Scheme::kNone},  // no nonce
      {{"Negotiate abc"}, Challenge::Scheme::kNone},
  };
  for (const auto& row : rows) {
    Unauthorized answer(row.headers);
    // A failure prints only the first header of the row, so rows that begin with the same
    // challenge look alike in the message.
    EXPECT_EQ(lumora_rtsp::ChooseChallenge(&answer.message).scheme, row.scheme) << *row.headers.begin();
  }
}

TEST(RtspAuth, DigestWithQopOpaqueAndCountedNonce) {
  Authenticator auth("Mufasa", "Circle Of Life", FixedRandom);
  // Before any challenge there is nothing to answer, so the header is empty, and this call uses up
  // no nonce count: the first real header still says 00000001.
  EXPECT_EQ(auth.HeaderFor("DESCRIBE", "rtsp://cam/live"), "");
  Unauthorized answer({"Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
                       "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""});
  ASSERT_EQ(auth.OnUnauthorized(&answer.message, false), Authenticator::Verdict::kRetry);
  const std::string first = auth.HeaderFor("GET", "/dir/index.html");
  // rfind with position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(first.rfind("Digest ", 0), 0u);
  EXPECT_EQ(Field(first, "username"), "Mufasa");
  EXPECT_EQ(Field(first, "uri"), "/dir/index.html");
  EXPECT_EQ(Field(first, "opaque"), "5ccc069c403ebaf9f0171e9517f40e41");
  EXPECT_EQ(Field(first, "qop"), "auth");
  EXPECT_EQ(Field(first, "nc"), "00000001");
  // The cnonce is taken from the header itself, so the expected response is computed from the
  // value that was actually sent.
  const std::string cnonce = Field(first, "cnonce");
  EXPECT_EQ(Field(first, "response"),
            lumora_rtsp::DigestResponse({Challenge::Scheme::kDigest, "testrealm@host.com",
                                         "dcd98b7102dd2f0e8b11d0f600bfb0c093", "", "", true, false},
                                        "Mufasa", "Circle Of Life", "GET", "/dir/index.html", "00000001", cnonce));
  // The count belongs to the nonce, not to the request: another method and URI under the same
  // nonce still move it on to 2.
  EXPECT_EQ(Field(auth.HeaderFor("PLAY", "rtsp://cam/live"), "nc"), "00000002");
  EXPECT_EQ(first.find("Circle Of Life"), std::string::npos);
}

// Follows one account through three challenges: n1 is answered, n2 is marked stale and so is
// answered again with the new nonce, and n3 comes without the mark, which means the credentials
// themselves were turned down. The upper-case TRUE must count as well.
TEST(RtspAuth, StaleNonceRenewedWrongPasswordRefused) {
  Authenticator auth("admin", "pw", FixedRandom);
  Unauthorized first({"Digest realm=\"cam\", nonce=\"n1\""});
  ASSERT_EQ(auth.OnUnauthorized(&first.message, false), Authenticator::Verdict::kRetry);
  Unauthorized stale({"Digest realm=\"cam\", nonce=\"n2\", stale=TRUE"});
  EXPECT_EQ(auth.OnUnauthorized(&stale.message, true), Authenticator::Verdict::kRetry);
  EXPECT_EQ(Field(auth.HeaderFor("PLAY", "rtsp://cam/"), "nonce"), "n2");
  Unauthorized refused({"Digest realm=\"cam\", nonce=\"n3\""});
  EXPECT_EQ(auth.OnUnauthorized(&refused.message, true), Authenticator::Verdict::kRefused);

  // Without an account even the first challenge can't be answered, and that has a verdict of its
  // own, apart from a refused password.
  Authenticator nobody("", "", FixedRandom);
  EXPECT_EQ(nobody.OnUnauthorized(&first.message, false), Authenticator::Verdict::kNoCredentials);
}

// A long session meets a stale nonce again and again: each one that was accepted in between
// is renewed; only stale answers in a row are bounded.
TEST(RtspAuth, StaleNoncesOfALongSessionEachRenewed) {
  Authenticator auth("admin", "pw", FixedRandom);
  Unauthorized first({"Digest realm=\"cam\", nonce=\"n0\", qop=\"auth\""});
  ASSERT_EQ(auth.OnUnauthorized(&first.message, false), Authenticator::Verdict::kRetry);
  for (int renewal = 1; renewal <= 6; ++renewal) {
    const std::string nonce = "n" + std::to_string(renewal);
    const std::string challenge = "Digest realm=\"cam\", nonce=\"" + nonce + "\", qop=\"auth\", stale=true";
    Unauthorized stale({challenge.c_str()});
    ASSERT_EQ(auth.OnUnauthorized(&stale.message, true), Authenticator::Verdict::kRetry) << "renewal " << renewal;
    EXPECT_EQ(Field(auth.HeaderFor("GET_PARAMETER", "rtsp://cam/"), "nonce"), nonce);
    // Ends the run of stale answers. Without this call the six renewals would count as one run and
    // could meet the bound that the second half of the test looks for.
    auth.Accepted();
  }
  // Counts the renewals granted with no Accepted in between. The exact bound is left open: any
  // from 0 to 9 passes, and only ten retries out of ten fail.
  int renewed = 0;
  for (int again = 10; again < 20; ++again) {
    const std::string challenge = "Digest realm=\"cam\", nonce=\"m" + std::to_string(again) + "\", stale=true";
    Unauthorized stale({challenge.c_str()});
    if (auth.OnUnauthorized(&stale.message, true) != Authenticator::Verdict::kRetry) break;
    ++renewed;
  }
  EXPECT_LT(renewed, 10) << "stale answers in a row, never accepted, end in a refusal";
}

// The expected text is the Base64 form of "Aladdin:open sesame"; unlike with Digest, method and
// URI don't enter into it.
TEST(RtspAuth, BasicCarriesTheEncodedPair) {
  Authenticator auth("Aladdin", "open sesame", FixedRandom);
  Unauthorized answer({"Basic realm=\"WallyWorld\""});
  ASSERT_EQ(auth.OnUnauthorized(&answer.message, false), Authenticator::Verdict::kRetry);
  EXPECT_EQ(auth.HeaderFor("DESCRIBE", "rtsp://cam/"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");  // RFC 7617 section 2
}

}  // namespace
