// The secure transport module that a host may hand to the filters: a library of its own,
// loaded by the host, whose instances carry one HTTP exchange at a time (over TLS) in place of
// WinINet while a filter's secure mode is on. Its two exports are found by name.
#pragma once

#include <objbase.h>

// The operations of one instance, in table order (the filters call them by position, counted
// from 1). Each answers 0 for success. The even positions up to 8 are unused by the filters.
class ISecureTransport {
 public:
  // 1: the device to talk to (host without brackets, its port, proxy mode 0 system, 1 direct,
  // 2 named proxy), and a value of the caller's.
  virtual LONG STDMETHODCALLTYPE Connect(LPCSTR host, LONG port, LONG proxyMode, LONG callerValue, LONG reserved,
                                         LONG flag) = 0;
  virtual LONG STDMETHODCALLTYPE Reserved2() = 0;
  // 3: the named proxy of proxy mode 2.
  virtual LONG STDMETHODCALLTYPE SetProxy(LPCSTR address, LONG port, LONG callerValue, LONG flag) = 0;
  virtual LONG STDMETHODCALLTYPE Reserved4() = 0;
  // 5: credentials for the device's Basic authorization (none when the user name is empty).
  virtual LONG STDMETHODCALLTYPE SetCredentials(LPCSTR user, LPCSTR password, LONG flag) = 0;
  virtual LONG STDMETHODCALLTYPE Reserved6() = 0;
  // 7: connect and receive time-out, and the caller's retry settings.
  virtual LONG STDMETHODCALLTYPE SetTimeouts(LONG timeoutMs, LONG retryCount, LONG retryIntervalMs, LONG flag) = 0;
  virtual LONG STDMETHODCALLTYPE Reserved8() = 0;
  // 9: an option of the module; 0 is the default behaviour.
  virtual LONG STDMETHODCALLTYPE SetOption(LONG option) = 0;
  // 10: one more request header ("Name: value"), index counted from 1, HTTP_ADDREQ_FLAG_ADD.
  virtual LONG STDMETHODCALLTYPE AddHeader(LONG index, LPCSTR header, DWORD flags) = 0;
  // 11: a POST of `body` to `path`; returns once the whole body is sent (or an answer's head
  // came first): the POST half of an RTSP tunnel is never answered.
  virtual LONG STDMETHODCALLTYPE SendWithBody(LPCSTR path, LONG flag, LONG reserved, const BYTE* body,
                                              DWORD length) = 0;
  // 12: a GET of `path` (with its query); returns once the answer's head has arrived.
  virtual LONG STDMETHODCALLTYPE Send(LPCSTR pathWithQuery, LONG flag, LONG reserved) = 0;
  // 13: without a buffer, the answer's HTTP status and its announced length (0 when not
  // announced); with one, up to `size` bytes of the body and their count. Non-zero when there
  // is no answer, the exchange failed or timed out, or the body has ended and all was read.
  virtual LONG STDMETHODCALLTYPE Query(BYTE* buffer, DWORD size, DWORD* status, DWORD* count) = 0;
  // 14: ends the exchange; callable from another thread to break a Send or Query that blocks.
  virtual LONG STDMETHODCALLTYPE Close(LONG flag) = 0;
};

typedef ISecureTransport*(WINAPI* SecureCreateInstanceFunction)();
typedef void(WINAPI* SecureReleaseInstanceFunction)(ISecureTransport* instance);

#define SECURE_CREATE_INSTANCE_EXPORT "SecureCreateInstance"
#define SECURE_RELEASE_INSTANCE_EXPORT "SecureReleaseInstance"
