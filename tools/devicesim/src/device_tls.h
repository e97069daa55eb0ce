// The simulated device's TLS identity: a fresh key and a self-signed certificate for
// "localhost" and 127.0.0.1 / ::1, as a device with a factory certificate has.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace devicesim {

class TlsIdentity {
 public:
  TlsIdentity();
  ~TlsIdentity();
  TlsIdentity(const TlsIdentity&) = delete;
  TlsIdentity& operator=(const TlsIdentity&) = delete;

  X509* Certificate() const { return certificate_; }
  EVP_PKEY* Key() const { return key_; }
  std::string CertificatePem() const;

 private:
  EVP_PKEY* key_ = nullptr;
  X509* certificate_ = nullptr;
};

}  // namespace devicesim
