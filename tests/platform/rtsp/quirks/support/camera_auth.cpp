/*
 * Judges the Authorization header of a request against one account and builds the challenges for a
 * refusal. Check holds the lock throughout, passes the credentials to the Basic or Digest checker
 * by their scheme, then may retire the nonce and fills in the challenges still lacking. The
 * current nonce, the retired ones and the nonce counts belong to the object, so connections that
 * share it share that state.
 */
#include "camera_auth.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <random>

namespace rtsp_camera {
namespace {

// Gives two hex digits for each byte, so RandomHex(16) is 32 characters long. The generator is
// shared by all callers and is not thread-safe by itself, hence the lock.
std::string RandomHex(size_t bytes) {
  static std::mutex lock;
  static std::mt19937_64 random{std::random_device{}()};
  std::lock_guard<std::mutex> guard(lock);
  std::string text;
  char digits[3];
  for (size_t i = 0; i < bytes; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(random() & 0xff));
    text += digits;
  }
  return text;
}

bool HasDigest(CameraAuth kind) { return kind != CameraAuth::kNone && kind != CameraAuth::kBasic; }
bool HasBasic(CameraAuth kind) {
  return kind == CameraAuth::kBasic || kind == CameraAuth::kDigestThenBasic || kind == CameraAuth::kBasicThenDigest;
}
// Of the Digest kinds only kDigest goes without qop, so the two kinds with a second, Basic
// challenge offer it as well.
bool OffersQop(CameraAuth kind) { return HasDigest(kind) && kind != CameraAuth::kDigest; }

// auth-param list of RFC 2617 section 1.2: name=token or name="quoted string", by commas.
std::map<std::string, std::string> DigestParameters(const std::string& text) {
  // Names are stored in lower case, so lookups must use lower case; a name given twice keeps its
  // last value. Text without a further '=' ends the parse.
  std::map<std::string, std::string> parameters;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == ',')) ++at;
    const size_t equals = text.find('=', at);
    if (equals == std::string::npos) break;
    std::string name = Trim(std::string_view(text).substr(at, equals - at));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    at = equals + 1;
    std::string value;
    if (at < text.size() && text[at] == '"') {
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) ++at;
        value += text[at];
      }
      ++at;
    } else {
      // A bare token runs to the next comma or the end. The comma itself is left for the skipping
      // loop above.
      const size_t comma = text.find(',', at);
      value = Trim(std::string_view(text).substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      at = comma == std::string::npos ? text.size() : comma;
    }
    parameters[name] = value;
  }
  return parameters;
}

}  // namespace

std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  std::string hex;
  char digits[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", digest[i]);
    hex += digits;
  }
  return hex;
}

std::string Base64(const std::string& text) {
  // Four characters for every three bytes begun, plus one for the NUL that EVP_EncodeBlock writes.
  // "admin:secret" has 12 bytes: 17 are reserved, and the resize to the returned length leaves 16.
  std::string encoded(4 * ((text.size() + 2) / 3) + 1, '\0');
  const int length =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  encoded.resize(static_cast<size_t>(length));
  return encoded;
}

CameraAuthority::CameraAuthority(const CameraQuirks& quirks, std::string user, std::string password)
    : kind_(quirks.auth),
      withOpaque_(quirks.opaque),
      staleOn_(quirks.staleNonceOn),
      user_(std::move(user)),
      password_(std::move(password)),
      opaque_(RandomHex(8)),
      nonce_(RandomHex(16)) {}

bool CameraAuthority::StaleRenewed() const {
  std::lock_guard<std::mutex> guard(lock_);
  return staleRenewed_;
}

bool CameraAuthority::StaleIssued() const {
  std::lock_guard<std::mutex> guard(lock_);
  return staleIssued_;
}

// Reads nonce_ without locking: the caller must hold lock_. Locking here would deadlock, since
// Check already holds that non-recursive mutex.
std::vector<std::string> CameraAuthority::Challenges(bool stale) const {
  std::string digest = "Digest realm=\"" + realm_ + "\", nonce=\"" + nonce_ + "\"";
  if (OffersQop(kind_)) digest += ", qop=\"auth\"";
  if (withOpaque_) digest += ", opaque=\"" + opaque_ + "\"";
  if (stale) digest += ", stale=true";
  const std::string basic = "Basic realm=\"" + realm_ + "\"";
  // RFC 2617 section 3.3: a stale nonce is renewed by a Digest challenge.
  if (stale) return {digest};
  switch (kind_) {
    case CameraAuth::kBasic:
      return {basic};
    case CameraAuth::kDigestThenBasic:
      return {digest, basic};
    case CameraAuth::kBasicThenDigest:
      return {basic, digest};
    default:
      return {digest};
  }
}

// A wrong user or password only leaves granted false; a violation is noted just for using a scheme
// that was not offered.
void CameraAuthority::CheckBasic(const std::string& credentials, AuthVerdict* verdict) const {
  if (!HasBasic(kind_)) {
    verdict->violations.push_back("Basic credentials to a camera that offered only Digest");
    return;
  }
  verdict->granted = credentials == Base64(user_ + ":" + password_);
}

// Ends in one of three ways: violations noted, a refusal without a violation, or granted. Runs
// under the lock taken by Check, because it updates lastNc_ and staleRenewed_.
void CameraAuthority::CheckDigest(const RtspMessage& request, const std::string& credentials, AuthVerdict* verdict) {
  if (!HasDigest(kind_)) {
    verdict->violations.push_back("Digest credentials to a camera that offered only Basic");
    return;
  }
  std::map<std::string, std::string> p = DigestParameters(credentials);
  for (const char* name : {"username", "realm", "nonce", "uri", "response"})
    if (p.count(name) == 0) verdict->violations.push_back(std::string("Digest without ") + name);
  // The five mandatory parameters exist from here on. For the optional ones, operator[] creates an
  // empty entry when the name is absent, so presence must be tested with count before the first
  // such lookup.
  if (!verdict->violations.empty()) return;
  if (p["realm"] != realm_) verdict->violations.push_back("Digest realm \"" + p["realm"] + "\" is not the challenge's");
  // RFC 2617 section 3.2.2.5: digest-uri is the Request-URI of the request line.
  if (p["uri"] != request.uri)
    verdict->violations.push_back("Digest uri \"" + p["uri"] + "\" is not the request URI " + request.uri);
  // An opaque left out reads as an empty string, which differs from the 16 digits issued, so it is
  // a violation too.
  if (withOpaque_ && p["opaque"] != opaque_) verdict->violations.push_back("Digest opaque not returned unchanged");
  if (p.count("algorithm") && !EqualsNoCase(p["algorithm"], "MD5"))
    verdict->violations.push_back("Digest algorithm " + p["algorithm"]);
  const std::string ha1 = Md5Hex(user_ + ":" + realm_ + ":" + password_);
  // The method is part of this hash, so a response computed for DESCRIBE does not match a SETUP,
  // even with the same URI and nonce.
  const std::string ha2 = Md5Hex(request.method + ":" + p["uri"]);
  std::string expected;
  if (OffersQop(kind_) && p.count("qop") == 0) {
    // RFC 2617 section 3.2.2 lets a client answer a qop challenge in the RFC 2069 form
    // ("SHOULD" use qop), but cameras that offer qop refuse that form: so does this one.
    verdict->challenges = Challenges(false);
    return;
  }
  if (OffersQop(kind_)) {
    // This reference stays valid while the lookups below insert missing names, because std::map
    // does not move its elements.
    const std::string& nc = p["nc"];
    bool ncWell = nc.size() == 8;
    for (char c : nc) ncWell = ncWell && std::isxdigit(static_cast<unsigned char>(c));
    // RFC 2617 section 3.2.2: qop one of those offered; with it, nc (8LHEX) and cnonce MUST be sent.
    if (p["qop"] != "auth")
      verdict->violations.push_back("Digest qop \"" + p["qop"] + "\" where qop=\"auth\" was offered");
    if (!ncWell) verdict->violations.push_back("Digest nc \"" + nc + "\" is not 8 hex digits");
    if (p["cnonce"].empty()) verdict->violations.push_back("Digest with qop but without cnonce");
    if (!verdict->violations.empty()) return;
    // RFC 2617 section 3.2.2: the nonce count goes up with every request under one nonce.
    const unsigned long count = std::strtoul(nc.c_str(), nullptr, 16);
    // A nonce not seen before has a last count of 0, so the first nc must be at least 00000001.
    // The count is hexadecimal and may skip values: 0000000a (10) is accepted after 00000002, but
    // a repeated 0000000a is not.
    if (count <= lastNc_[p["nonce"]]) {
      verdict->violations.push_back("Digest nc " + nc + " not above the last under this nonce");
      return;
    }
    // Recorded before the response is compared, so a request with a wrong password uses up its
    // count as well.
    lastNc_[p["nonce"]] = count;
    expected = Md5Hex(ha1 + ":" + p["nonce"] + ":" + nc + ":" + p["cnonce"] + ":auth:" + ha2);
  } else {
    if (p.count("qop") || p.count("nc") || p.count("cnonce"))
      verdict->violations.push_back("Digest qop, nc or cnonce sent where no qop was offered");
    expected = Md5Hex(ha1 + ":" + p["nonce"] + ":" + ha2);
  }
  if (!verdict->violations.empty()) return;
  // A retired nonce is answered with stale=true and is no violation, since the client may not have
  // seen the new one yet. An unknown nonce is a violation and gets an ordinary challenge.
  if (p["nonce"] != nonce_) {
    bool old = false;
    for (const std::string& nonce : oldNonces_) old = old || nonce == p["nonce"];
    if (!old) verdict->violations.push_back("Digest nonce the camera never gave");
    verdict->challenges = Challenges(old);
    return;
  }
  if (p["username"] != user_ || p["response"] != expected) return;  // a wrong account, not a fault
  verdict->granted = true;
  // The nonce changes once, together with staleIssued_. A request that matched nonce_ after that
  // has therefore used the replacement.
  if (staleIssued_) staleRenewed_ = true;
}

AuthVerdict CameraAuthority::Check(const RtspMessage& request) {
  std::lock_guard<std::mutex> guard(lock_);
  AuthVerdict verdict;
  const std::string* authorization = request.Header("Authorization");
  if (kind_ == CameraAuth::kNone) {
    verdict.granted = true;
    return verdict;
  }
  if (authorization != nullptr) {
    // Without a space the whole header counts as the scheme and the credentials are empty.
    const size_t space = authorization->find(' ');
    verdict.scheme = authorization->substr(0, space);
    const std::string credentials = space == std::string::npos ? "" : Trim(authorization->substr(space + 1));
    if (EqualsNoCase(verdict.scheme, "Basic"))
      CheckBasic(credentials, &verdict);
    else if (EqualsNoCase(verdict.scheme, "Digest"))
      CheckDigest(request, credentials, &verdict);
    else
      verdict.violations.push_back("Authorization scheme " + verdict.scheme + " was not offered");
  }
  // Only a request that was otherwise granted triggers this, and only once; staleIssued_ lets the
  // retry through.
  if (verdict.granted && !staleOn_.empty() && request.method == staleOn_ && !staleIssued_) {
    // The nonce expires now (RFC 2617 section 3.2.1, stale): the client retries with the new one.
    staleIssued_ = true;
    // The old nonce must be saved before it is overwritten, or CheckDigest would report its later
    // use as never given. The challenge is built last so that it carries the new nonce.
    oldNonces_.push_back(nonce_);
    nonce_ = RandomHex(16);
    verdict.granted = false;
    verdict.challenges = Challenges(true);
    return verdict;
  }
  // Challenges already set by CheckDigest are kept, since they may say stale=true.
  if (!verdict.granted && verdict.challenges.empty()) verdict.challenges = Challenges(false);
  // OPTIONS without credentials is granted though its verdict still lists challenges. With
  // credentials it is judged like other requests.
  if (request.method == "OPTIONS" && authorization == nullptr) verdict.granted = true;
  return verdict;
}

}  // namespace rtsp_camera
