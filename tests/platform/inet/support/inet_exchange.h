// Small helpers around the MFC internet classes for the tests.
#pragma once

#include <afxinet.h>

#include <memory>
#include <string>

namespace inet_test {

// Runs f; returns the m_dwError of the CInternetException* it throws (freed here), or 0.
template <class F>
DWORD InternetErrorOf(F&& f) {
  try {
    f();
  } catch (CInternetException* e) {
    DWORD code = e->m_dwError;
    e->Delete();
    return code;
  }
  return 0;
}

// Reads the body to its end with Read calls of chunk bytes.
std::string ReadAll(CHttpFile& file, size_t chunk = 4096);

// A session, a connection and an opened (not yet sent) request, freed in that reverse order.
struct Exchange {
  std::unique_ptr<CInternetSession> session;
  std::unique_ptr<CHttpConnection> connection;
  std::unique_ptr<CHttpFile> file;
};

Exchange OpenRequest(const std::string& host, int port, const std::string& object, const char* verb = "GET",
                     DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES);

}  // namespace inet_test
