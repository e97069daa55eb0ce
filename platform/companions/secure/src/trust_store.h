// The module's trust store setting: $LUMORA_SECURE_TRUST_STORE names a PEM bundle of trusted
// certificates, or a folder of them in OpenSSL's hashed layout. Unset, the system's store is
// used. Read for every exchange, so a host may change it while the module is loaded.
#pragma once

#include <string>

namespace secure_transport {

struct TrustStore {
  std::string bundle;  // CURLOPT_CAINFO
  std::string folder;  // CURLOPT_CAPATH
};

TrustStore CurrentTrustStore();

}  // namespace secure_transport
