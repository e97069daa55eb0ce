#include "recording_output.h"

#include <chrono>

namespace rphtest {

RecordingOutput::RecordingOutput(LONG buffers, LONG bufferBytes) {
  CreateMemoryAllocator(&allocator_);
  ALLOCATOR_PROPERTIES request{buffers, bufferBytes, 1, 0};
  ALLOCATOR_PROPERTIES actual{};
  allocator_->SetProperties(&request, &actual);
  allocator_->Commit();
}

RecordingOutput::~RecordingOutput() {
  allocator_->Decommit();
  allocator_->Release();
}

HRESULT RecordingOutput::GetDeliveryBuffer(IMediaSample** sample) {
  return allocator_->GetBuffer(sample, nullptr, nullptr, noWait_ ? AM_GBF_NOWAIT : 0);
}

HRESULT RecordingOutput::Deliver(IMediaSample* sample) {
  std::unique_lock<std::mutex> guard(lock_);
  ++attempts_;
  ++inside_;
  mostInside_ = std::max(mostInside_, inside_);
  changed_.notify_all();
  changed_.wait(guard, [&] { return !held_; });
  --inside_;
  const HRESULT result = result_;
  if (onDeliver_) onDeliver_(sample);
  if (FAILED(result)) return result;
  RecordedSample recorded;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  recorded.data.assign(data, data + sample->GetActualDataLength());
  REFERENCE_TIME start = 0, stop = 0;
  recorded.timeSet = SUCCEEDED(sample->GetTime(&start, &stop)) ;
  recorded.start = start;
  recorded.stop = stop;
  recorded.syncPoint = sample->IsSyncPoint() == S_OK;
  recorded.discontinuity = sample->IsDiscontinuity() == S_OK;
  samples_.push_back(std::move(recorded));
  changed_.notify_all();
  return result;
}

void RecordingOutput::SetDeliverResult(HRESULT result) {
  std::lock_guard<std::mutex> guard(lock_);
  result_ = result;
}

void RecordingOutput::SetOnDeliver(std::function<void(IMediaSample*)> onDeliver) {
  std::lock_guard<std::mutex> guard(lock_);
  onDeliver_ = std::move(onDeliver);
}

void RecordingOutput::Hold() {
  std::lock_guard<std::mutex> guard(lock_);
  held_ = true;
}

void RecordingOutput::Release() {
  std::lock_guard<std::mutex> guard(lock_);
  held_ = false;
  changed_.notify_all();
}

bool RecordingOutput::WaitForDeliveries(int count, DWORD timeoutMs) {
  std::unique_lock<std::mutex> guard(lock_);
  return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return attempts_ >= count; });
}

int RecordingOutput::DeliveriesInside() const {
  std::lock_guard<std::mutex> guard(lock_);
  return mostInside_;
}

std::vector<RecordedSample> RecordingOutput::Samples() const {
  std::lock_guard<std::mutex> guard(lock_);
  return samples_;
}

size_t RecordingOutput::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return samples_.size();
}

void RecordingOutput::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  samples_.clear();
  attempts_ = 0;
}

}  // namespace rphtest
