/*
 * Implements the MFC exception classes and the functions that throw them. The classes with a text
 * of their own pass it to CopyErrorMessage, which handles truncation and the help context. The
 * AfxThrow functions throw pointers to heap objects, so a handler catches a pointer and releases
 * it through Delete.
 */
#include <afx.h>

#include <algorithm>
#include <cstring>

#include "error_message.h"

BOOL lumora::mfc::CopyErrorMessage(LPCSTR text, LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext,
                                   UINT nHelpContext) {
  // The help context is stored before the buffer is checked, so it is set even when FALSE is
  // returned.
  if (pnHelpContext != nullptr) *pnHelpContext = nHelpContext;
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  // One byte is kept for the terminator: "Out of memory." with nMaxError 5 copies four characters,
  // "Out ".
  size_t n = std::min<size_t>(strlen(text == nullptr ? "" : text), nMaxError - 1);
  memcpy(lpszError, text, n);
  lpszError[n] = 0;
  return TRUE;
}

using lumora::mfc::CopyErrorMessage;

CException::CException() : m_bAutoDelete(TRUE) {}

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

CException::~CException() = default;

// Frees the object only when auto-delete is on, so an exception that is not on the heap must be
// built with FALSE. The object must not be used after this call.
void CException::Delete() {
  if (m_bAutoDelete > 0) delete this;
}

// The base class has no text: it empties the buffer, clears the help context and returns FALSE,
// which makes ReportError use its fallback message.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError != nullptr && nMaxError > 0) *lpszError = 0;
  return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
  (void)nType;
  (void)nMessageID;
  // Longer messages are cut to 511 characters by the overrides that use CopyErrorMessage.
  char text[512];
  if (!GetErrorMessage(text, sizeof text)) strcpy(text, "No error message is available.");
  AfxTrace("%s\n", text);
  return 1;  // IDOK: nobody is there to press another button
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  return CopyErrorMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CResourceException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  return CopyErrorMessage("A required resource was unavailable.", lpszError, nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  return CopyErrorMessage("Unsupported operation was attempted.", lpszError, nMaxError, pnHelpContext);
}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  return CopyErrorMessage("Encountered an improper argument.", lpszError, nMaxError, pnHelpContext);
}

// A null text is stored as an empty string, so GetErrorMessage still succeeds with an empty
// message.
CStringException::CStringException(LPCTSTR lpszText) : m_strText(lpszText) {}

BOOL CStringException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  return CopyErrorMessage(m_strText, lpszError, nMaxError, pnHelpContext);
}

void AFXAPI AfxThrowMemoryException() { throw new CMemoryException(); }

void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException(); }

void AFXAPI AfxThrowResourceException() { throw new CResourceException(); }

void AFXAPI AfxThrowInvalidArgException() { throw new CInvalidArgException(); }

void AFXAPI AfxThrowStringException(LPCTSTR lpszText) { throw new CStringException(lpszText); }
