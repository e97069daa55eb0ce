// A request's exchange through the flat calls: headers, send (whole or streamed), end, read,
// write and the bytes available.
#include "handle_table.h"
#include "request_headers.h"
#include "wininet_call.h"

using namespace lumora::platform::inet;

namespace {

void AddHeaders(RequestObject& request, LPCSTR headers, DWORD length, DWORD modifiers) {
  DWORD status = AddRequestHeaderText(request.Headers(), TextOfLength(headers, length), modifiers);
  if (status != ERROR_SUCCESS) Fail(status);
}

}  // namespace

extern "C" BOOL WINAPI HttpAddRequestHeadersA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                                              DWORD dwModifiers) {
  return WinInetCall([&] {
    auto request = FindAs<RequestObject>(hRequest);
    if (lpszHeaders == nullptr) Fail(ERROR_INVALID_PARAMETER);
    AddHeaders(*request, lpszHeaders, dwHeadersLength, dwModifiers);
  });
}

extern "C" BOOL WINAPI HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                                        LPVOID lpOptional, DWORD dwOptionalLength) {
  return WinInetCall([&] {
    auto request = FindAs<RequestObject>(hRequest);
    if (lpszHeaders != nullptr) AddHeaders(*request, lpszHeaders, dwHeadersLength, HTTP_ADDREQ_FLAG_ADD);
    request->Transfer().Send(request->Settings(), lpOptional, dwOptionalLength);
  });
}

extern "C" BOOL WINAPI HttpSendRequestExA(HINTERNET hRequest, LPINTERNET_BUFFERSA lpBuffersIn, LPINTERNET_BUFFERSA,
                                          DWORD, DWORD_PTR) {
  return WinInetCall([&] {
    auto request = FindAs<RequestObject>(hRequest);
    uint64_t total = 0;
    if (lpBuffersIn != nullptr) {
      if (lpBuffersIn->dwStructSize != sizeof(INTERNET_BUFFERSA)) Fail(ERROR_INVALID_PARAMETER);
      if (lpBuffersIn->lpcszHeader != nullptr)
        AddHeaders(*request, lpBuffersIn->lpcszHeader, lpBuffersIn->dwHeadersLength, HTTP_ADDREQ_FLAG_ADD);
      total = lpBuffersIn->dwBufferTotal;
    }
    request->Transfer().BeginUpload(request->Settings(), total);
    // Data given with the start is the first part of the body.
    if (lpBuffersIn != nullptr && lpBuffersIn->lpvBuffer != nullptr && lpBuffersIn->dwBufferLength > 0)
      request->Transfer().Write(lpBuffersIn->lpvBuffer, lpBuffersIn->dwBufferLength);
  });
}

extern "C" BOOL WINAPI HttpEndRequestA(HINTERNET hRequest, LPINTERNET_BUFFERSA, DWORD, DWORD_PTR) {
  return WinInetCall([&] { FindAs<RequestObject>(hRequest)->Transfer().EndUpload(); });
}

extern "C" BOOL WINAPI InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                                        LPDWORD lpdwNumberOfBytesRead) {
  return WinInetCall([&] {
    if (lpdwNumberOfBytesRead == nullptr || (lpBuffer == nullptr && dwNumberOfBytesToRead > 0))
      Fail(ERROR_INVALID_PARAMETER);
    *lpdwNumberOfBytesRead = 0;
    auto request = FindAs<RequestObject>(hFile);
    *lpdwNumberOfBytesRead = static_cast<DWORD>(request->Transfer().Read(lpBuffer, dwNumberOfBytesToRead));
  });
}

extern "C" BOOL WINAPI InternetWriteFile(HINTERNET hFile, LPCVOID lpBuffer, DWORD dwNumberOfBytesToWrite,
                                         LPDWORD lpdwNumberOfBytesWritten) {
  return WinInetCall([&] {
    if (lpdwNumberOfBytesWritten == nullptr || (lpBuffer == nullptr && dwNumberOfBytesToWrite > 0))
      Fail(ERROR_INVALID_PARAMETER);
    *lpdwNumberOfBytesWritten = 0;
    auto request = FindAs<RequestObject>(hFile);
    request->Transfer().Write(lpBuffer, dwNumberOfBytesToWrite);
    *lpdwNumberOfBytesWritten = dwNumberOfBytesToWrite;
  });
}

extern "C" BOOL WINAPI InternetQueryDataAvailable(HINTERNET hFile, LPDWORD lpdwNumberOfBytesAvailable, DWORD,
                                                  DWORD_PTR) {
  return WinInetCall([&] {
    if (lpdwNumberOfBytesAvailable == nullptr) Fail(ERROR_INVALID_PARAMETER);
    *lpdwNumberOfBytesAvailable = 0;
    auto request = FindAs<RequestObject>(hFile);
    *lpdwNumberOfBytesAvailable = static_cast<DWORD>(request->Transfer().Available());
  });
}
