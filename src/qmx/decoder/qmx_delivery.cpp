#include "qmx/decoder/qmx_delivery.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr DWORD kStartWaitMs = 10000;
constexpr DWORD kStepWaitMs = 5000;
// After a step's picture the worker rests as long as its pacing granularity.
constexpr DWORD kStepRestMs = 10;
// A picture that is not due yet is waited for in slices of at most this much.
constexpr DWORD kPacingSliceMs = 10;

}  // namespace

CQmxDelivery* CQmxDelivery::Create(CBaseOutputPin* output) {
  CQmxDelivery* delivery = new (std::nothrow) CQmxDelivery(output);
  if (delivery == nullptr) return nullptr;
  if (delivery->m_started == nullptr || delivery->m_exit == nullptr || delivery->m_stepDone == nullptr ||
      delivery->m_wake == nullptr || delivery->m_pictures.GetEvent() == nullptr) {
    delivery->Release();
    return nullptr;
  }
  return delivery;
}

CQmxDelivery::CQmxDelivery(CBaseOutputPin* output) : m_output(output) {
  m_started = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_exit = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_stepDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

CQmxDelivery::~CQmxDelivery() {
  for (HANDLE h : {m_thread, m_started, m_exit, m_stepDone, m_wake}) {
    if (h != nullptr) CloseHandle(h);
  }
}

void CQmxDelivery::AddRef() { m_references.fetch_add(1, std::memory_order_relaxed); }

void CQmxDelivery::Release() {
  if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

HRESULT CQmxDelivery::StartWorker() {
  if (m_thread != nullptr || m_running.load() != 0) return E_FAIL;
  AddRef();  // the worker's
  m_thread = CreateThread(nullptr, 0, WorkerThreadProc, this, 0, nullptr);
  if (m_thread == nullptr) {
    Release();
    return E_OUTOFMEMORY;
  }
  WaitForSingleObject(m_started, kStartWaitMs);
  if (!ResetEvent(m_started) || m_running.load() != 1) {
    CloseHandle(m_thread);
    m_thread = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CQmxDelivery::StopWorker(DWORD waitMs) {
  if (m_thread == nullptr || m_running.load() == 0) return E_FAIL;
  if (!SetEvent(m_exit)) return E_FAIL;
  WaitForSingleObject(m_thread, waitMs);
  CloseHandle(m_thread);
  m_thread = nullptr;
  if (m_running.load() != 0) return E_FAIL;
  return ResetEvent(m_exit) ? S_OK : E_FAIL;
}

DWORD WINAPI CQmxDelivery::WorkerThreadProc(LPVOID self) {
  CQmxDelivery* delivery = static_cast<CQmxDelivery*>(self);
  delivery->m_running = 1;
  if (SetEvent(delivery->m_started)) {
    delivery->DeliveryLoop();
  }
  delivery->m_running = 0;
  delivery->Release();
  return 0;
}

DWORD CQmxDelivery::WaitExitOr(HANDLE other, DWORD timeoutMs) {
  const HANDLE handles[2] = {m_exit, other};
  const DWORD result = WaitForMultipleObjects(other != nullptr ? 2 : 1, handles, FALSE, timeoutMs);
  if (result == WAIT_OBJECT_0 || result == WAIT_FAILED) return 0;
  return result == WAIT_OBJECT_0 + 1 ? 1 : WAIT_TIMEOUT;
}

// Wakes on the picture queue's not-empty event. A halted worker waits for the step state to
// change instead, and a picture that is not due yet is waited for, never spun on.
void CQmxDelivery::DeliveryLoop() {
  m_schedule.Start(timeGetTime());
  for (;;) {
    if (m_stepState == kQmxStepHalted) {
      if (WaitExitOr(m_wake, INFINITE) == 0) return;
      continue;
    }
    if (WaitExitOr(m_pictures.GetEvent(), INFINITE) == 0) return;
    if (m_stepState == kQmxStepHalted) continue;
    const DWORD now = timeGetTime();
    if (!m_schedule.IsDue(now) && m_stepState != kQmxStepPending) {
      if (WaitExitOr(m_wake, std::min(m_schedule.Due() - now, kPacingSliceMs)) == 0) return;
      continue;
    }
    BYTE* data = nullptr;
    DWORD_PTR duration = 0;
    DWORD_PTR size = 0;
    if (!TakePicture(&data, &duration, &size)) continue;
    DeliverPicture(data, static_cast<DWORD>(size));
    delete[] data;
    if (m_stepState == kQmxStepPending) {
      m_stepState = kQmxStepRunning;
      SetEvent(m_stepDone);
      if (WaitExitOr(nullptr, kStepRestMs) == 0) return;
    }
    m_schedule.Advance(now, static_cast<DWORD>(duration), m_pictures.NumOfData());
  }
}

// The head picture and, when there is one, its record, which becomes the current picture. An
// empty queue takes the not-empty event down (a resume may have raised it with nothing queued).
bool CQmxDelivery::TakePicture(BYTE** data, DWORD_PTR* duration, DWORD_PTR* size) {
  m_pictures.GetData(data, duration, size);
  if (*data == nullptr) {
    m_pictures.ResetEventWhenEmpty();
    return false;
  }
  CAutoLock lock(&m_recordLock);
  if (!m_records.empty()) {
    m_current = m_records.front();
    m_records.pop_front();
  }
  return true;
}

void CQmxDelivery::AppendRecord(const QmxPictureRecord& record) {
  CAutoLock lock(&m_recordLock);
  m_records.push_back(record);
}

QmxPictureRecord CQmxDelivery::CurrentPicture() {
  CAutoLock lock(&m_recordLock);
  return m_current;
}

void CQmxDelivery::ClearCurrentTime() {
  CAutoLock lock(&m_recordLock);
  m_current.time = 0;
}

void CQmxDelivery::ClearCurrentPicture() {
  CAutoLock lock(&m_recordLock);
  m_current = QmxPictureRecord{};
}

// One output sample without times: the picture's bytes, cut to the sample's buffer, the rest
// of the buffer zero. A picture without a sample or with a media type the pin refuses is
// dropped.
void CQmxDelivery::DeliverPicture(const BYTE* data, DWORD size) {
  IMediaSample* sample = nullptr;
  if (FAILED(m_output->GetDeliveryBuffer(&sample, nullptr, nullptr, 0)) || sample == nullptr) return;
  AM_MEDIA_TYPE* attached = nullptr;
  if (sample->GetMediaType(&attached) == S_OK && attached != nullptr) {
    CMediaType type(*attached);
    DeleteMediaType(attached);
    if (m_output->CheckMediaType(&type) != S_OK) {
      sample->Release();
      return;
    }
    m_output->SetMediaType(&type);
  }
  sample->SetTime(nullptr, nullptr);
  BYTE* buffer = nullptr;
  const LONG capacity = sample->GetSize();
  if (size == 0 || FAILED(sample->GetPointer(&buffer)) || buffer == nullptr || capacity <= 0) {
    sample->SetActualDataLength(0);
  } else {
    const DWORD copied = std::min(size, static_cast<DWORD>(capacity));
    std::memcpy(buffer, data, copied);
    std::memset(buffer + copied, 0, static_cast<size_t>(capacity) - copied);
    sample->SetActualDataLength(static_cast<LONG>(copied));
  }
  m_output->Deliver(sample);
  sample->Release();
}

void CQmxDelivery::FlushPictures() {
  CAutoLock lock(&m_lock);
  m_pictures.RemoveAll();
  CAutoLock records(&m_recordLock);
  m_records.clear();
}

void CQmxDelivery::Resume() {
  m_stepState = kQmxStepRunning;
  SetEvent(m_wake);
  SetEvent(m_pictures.GetEvent());
}

void CQmxDelivery::Run() {
  m_stepState = kQmxStepRunning;
  SetEvent(m_wake);
}

bool CQmxDelivery::StepOne() {
  if (m_pictures.NumOfData() <= 0) return false;
  ResetEvent(m_stepDone);  // a step that timed out before may have been answered since
  m_stepState = kQmxStepPending;
  SetEvent(m_wake);
  SetEvent(m_pictures.GetEvent());
  WaitForSingleObject(m_stepDone, kStepWaitMs);
  Pause();
  return true;
}
