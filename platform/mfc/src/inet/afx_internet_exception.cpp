#include <afxinet.h>

#include <cstdio>

#include "error_message.h"
#include "internet_error_text.h"

CInternetException::CInternetException(DWORD dwError) : m_dwContext(0), m_dwError(dwError) {}

BOOL CInternetException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  const char* text = lumora::platform::inet::InternetErrorText(m_dwError);
  char fallback[64];
  if (text == nullptr) {
    std::snprintf(fallback, sizeof fallback, "Internet error %lu", static_cast<unsigned long>(m_dwError));
    text = fallback;
  }
  return lumora::mfc::CopyErrorMessage(text, lpszError, nMaxError, pnHelpContext);
}

void AFXAPI AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError) {
  if (dwError == 0) dwError = GetLastError();
  auto* exception = new CInternetException(dwError);
  exception->m_dwContext = dwContext;
  throw exception;
}
