#include "common/queue_source_stream.h"

CQueueSourceStream::CQueueSourceStream(LPCTSTR objectName, HRESULT* phr, CSource* filter, LPCWSTR pinName,
                                       CQueueManage* queue)
    : CSourceStream(objectName, phr, filter, pinName), m_pQueue(queue) {}

bool CQueueSourceStream::DeliverOne() {
  IMediaSample* sample = nullptr;
  if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
    Sleep(1);  // the allocator is decommitted while a stop is on its way
    return false;
  }
  const bool filled = FillBuffer(sample) == S_OK;
  if (filled) {
    sample->SetSyncPoint(TRUE);
    Deliver(sample);
  }
  sample->Release();
  return filled;
}

HRESULT CQueueSourceStream::DoBufferProcessing() {
  CAutoLock lock(&m_csPin);
  const HANDLE handles[2] = {GetRequestHandle(), m_pQueue->GetEvent()};
  for (;;) {
    const DWORD wait = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (wait == WAIT_OBJECT_0 + 1) {
      for (int delivered = 0; DeliverOne() && ++delivered < m_burst && m_pQueue->NumOfData() > 0;) {
      }
      continue;
    }
    Command command;
    if (wait == WAIT_OBJECT_0 && CheckRequest(&command)) {
      if (command == CMD_STOP) break;
      Reply(command == CMD_RUN || command == CMD_PAUSE ? NOERROR : static_cast<DWORD>(E_UNEXPECTED));
      continue;
    }
    if (wait == WAIT_FAILED) break;
  }
  m_pQueue->RemoveAll();
  return S_OK;
}
