#include "rtp/receiver/rtp_http_client.h"

BOOL CRtpHttpClient::SendRequestStep(CHttpFile* request, BOOL) { return SendAuthorizedRequest(this, request, FALSE); }

void CRtpHttpClient::NoteOpenFailure(HttpOpenFailure failure) {
  switch (failure) {
    case HttpOpenFailure::kNoUrl: m_lastError = kRtpHttpErrorNoUrl; break;
    case HttpOpenFailure::kNoSession: m_lastError = kRtpHttpErrorNoSession; break;
    case HttpOpenFailure::kNoConnection: m_lastError = kRtpHttpErrorNoConnection; break;
    case HttpOpenFailure::kNoObject:
    case HttpOpenFailure::kNoRequest: m_lastError = kRtpHttpErrorNoRequest; break;
  }
}
