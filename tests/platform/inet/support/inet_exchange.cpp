/*
 * Opens requests through the MFC classes and collects their answers for the tests. OpenRequest
 * builds session, connection and file in that order, each from the one before, and ReadAll reads a
 * sent request until Read returns 0.
 */
#include "inet_exchange.h"

#include <vector>

namespace inet_test {

std::string ReadAll(CHttpFile& file, size_t chunk) {
  std::string body;
  std::vector<char> buffer(chunk);
  while (UINT n = file.Read(buffer.data(), static_cast<UINT>(buffer.size()))) body.append(buffer.data(), n);
  return body;
}

Exchange OpenRequest(const std::string& host, int port, const std::string& object, const char* verb, DWORD flags) {
  Exchange e;
  e.session = std::make_unique<CInternetSession>("Vanta Lumora", 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                                                  INTERNET_FLAG_DONT_CACHE);
  // The caller owns the returned object.
  e.connection.reset(e.session->GetHttpConnection(host.c_str(), static_cast<INTERNET_PORT>(port)));
  e.file.reset(e.connection->OpenRequest(verb, object.c_str(), nullptr, 1, nullptr, nullptr, flags));
  return e;
}

}  // namespace inet_test
