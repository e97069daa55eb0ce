// INTERNET_FLAG_SECURE: TLS through libcurl, with WinINet's certificate checks and the flags
// that waive them, against a TLS server whose certificate (self-signed, for "localhost") is
// made here.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "inet_exchange.h"
#include "local_http_server.h"

namespace {

using inet_test::InternetErrorOf;
using inet_test::LocalHttpServer;

// Owns the key and the certificate and frees both in its destructor, so whatever uses the pointers
// must be gone before this object is.
struct SelfSignedCertificate {
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;

  SelfSignedCertificate() {
    key = EVP_EC_gen("P-256");
    certificate = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, the version that allows the
    // extension added below.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from an hour ago until a day ahead, so that the dates give no reason for refusal and
    // only issuer and name are under test.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    // Issuer equals subject, and the signature is made with the certificate's own key, so no known
    // authority vouches for it.
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "DNS:localhost");
    X509_add_ext(certificate, san, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(san);
    // Signing comes last because the signature covers every field set above.
    X509_sign(certificate, key, EVP_sha256());
  }
  ~SelfSignedCertificate() {
    X509_free(certificate);
    EVP_PKEY_free(key);
  }
};

class SecureRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<LocalHttpServer>(
        "127.0.0.1", std::make_unique<httplib::SSLServer>(certificate_.certificate, certificate_.key));
    server_->Server().Get("/secure.jpg", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("over tls", "image/jpeg");
    });
    server_->Start();
  }

  // Sends a GET over TLS to 127.0.0.1 (a name the certificate does not carry).
  DWORD Fetch(DWORD openFlags, DWORD securityFlags, std::string* body) {
    CInternetSession session("Vanta Lumora");
    std::unique_ptr<CHttpConnection> connection(
        session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(server_->Port())));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, "/secure.jpg", nullptr, 1,
                                                            nullptr, nullptr, INTERNET_FLAG_SECURE | openFlags));
    // Set on the opened request before it is sent, since the checks happen during the handshake.
    if (securityFlags != 0) file->SetOption(INTERNET_OPTION_SECURITY_FLAGS, securityFlags);
    // Reading is inside the lambda too, so an error in the body is also returned as a code. When
    // sending fails, body stays untouched.
    return InternetErrorOf([&] {
      file->SendRequest();
      *body = inet_test::ReadAll(*file);
    });
  }

  // Declared before server_, so the certificate and key outlive the TLS server using them.
  SelfSignedCertificate certificate_;
  std::unique_ptr<LocalHttpServer> server_;
};

TEST_F(SecureRequest, AnUntrustedIssuerIsInvalidCa) {
  std::string body;
  // Issuer and name are both wrong here; the issuer is the error that gets reported.
  EXPECT_EQ(Fetch(0, 0, &body), static_cast<DWORD>(ERROR_INTERNET_INVALID_CA));
}

TEST_F(SecureRequest, WithTheIssuerWaivedTheWrongNameIsCommonNameInvalid) {
  std::string body;
  EXPECT_EQ(Fetch(0, SECURITY_FLAG_IGNORE_UNKNOWN_CA, &body), static_cast<DWORD>(ERROR_INTERNET_SEC_CERT_CN_INVALID));
}

TEST_F(SecureRequest, WithBothChecksWaivedTheAnswerComesOverTls) {
  std::string body;
  // The two waivers arrive by different ways, the name by an open flag and the issuer by the
  // option, and both must hold together.
  EXPECT_EQ(Fetch(INTERNET_FLAG_IGNORE_CERT_CN_INVALID, SECURITY_FLAG_IGNORE_UNKNOWN_CA, &body), 0u);
  EXPECT_EQ(body, "over tls");
}

}  // namespace
