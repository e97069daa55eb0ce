#include "trust_store.h"

#include <sys/stat.h>

#include <cstdlib>

namespace secure_transport {

TrustStore CurrentTrustStore() {
  TrustStore store;
  const char* setting = std::getenv("LUMORA_SECURE_TRUST_STORE");
  if (setting == nullptr || *setting == '\0') return store;
  struct stat info {};
  if (stat(setting, &info) == 0 && S_ISDIR(info.st_mode)) {
    store.folder = setting;
  } else {
    store.bundle = setting;  // a missing file then fails every handshake, never trusts all
  }
  return store;
}

}  // namespace secure_transport
