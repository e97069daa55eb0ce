/*
 * Makes the key and certificate once, at construction, and holds both raw OpenSSL objects until
 * the destructor frees them. CertificatePem gives a client the text to load as its trust anchor.
 */
#include "device_tls.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace devicesim {

TlsIdentity::TlsIdentity() {
  key_ = EVP_EC_gen("P-256");
  certificate_ = X509_new();
  // The X.509 version field counts from zero, so 2 means version 3, the one that allows
  // extensions.
  X509_set_version(certificate_, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
  // Validity starts an hour back, so a client whose clock is slightly behind still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(certificate_), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate_), 7 * 24 * 3600);
  X509_set_pubkey(certificate_, key_);
  X509_NAME* name = X509_get_subject_name(certificate_);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(certificate_, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate_, certificate_, nullptr, nullptr, 0);
  // A self-signed certificate that is its own trust anchor must say it may act as a CA.
  const std::pair<int, const char*> extensions[] = {
      {NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1"},
      {NID_basic_constraints, "critical,CA:TRUE"},
  };
  for (const auto& [nid, value] : extensions) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(certificate_, extension, -1);
    X509_EXTENSION_free(extension);
  }
  // The signature covers every field set above, so signing has to come last.
  X509_sign(certificate_, key_, EVP_sha256());
}

TlsIdentity::~TlsIdentity() {
  X509_free(certificate_);
  EVP_PKEY_free(key_);
}

std::string TlsIdentity::CertificatePem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, certificate_);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  // The BIO owns `data`, so the text is copied before the BIO is freed.
  std::string pem(data, static_cast<size_t>(length));
  BIO_free(bio);
  return pem;
}

}  // namespace devicesim
