/*
 * Answers the session thread's library calls from plain static functions, which get no object
 * pointer and so reach their data through the static current_. The test fills the scripts and
 * reads the history on its own thread while the session thread calls in, and the one mutex in
 * State guards both sides. A blocked start waits on the condition variable until Abort sets a
 * flag, which stays set until StopDelivery clears it. Only one instance may exist at a time, and
 * it must outlive the session thread.
 */
#include "fake_rtsp_library.h"

namespace rtsp_receiver_test {

struct FakeRtspLibrary::State {
  mutable std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> history;
  std::deque<LONG> starts;
  std::deque<LONG> health;
  // 0 blocks nothing, because attempts are counted from 1.
  size_t block = 0;
  size_t startCount = 0;
  bool blocked = false;
  bool aborted = false;
  std::string server;
  LONG port = 0;
  void* context = nullptr;

  // The caller must hold the lock.
  void Record(const std::string& call) { history.push_back(call); }
};

FakeRtspLibrary::State* FakeRtspLibrary::current_ = nullptr;

FakeRtspLibrary::FakeRtspLibrary() { current_ = new State(); }

FakeRtspLibrary::~FakeRtspLibrary() {
  delete current_;
  current_ = nullptr;
}

RtspLibraryCalls FakeRtspLibrary::Calls() const {
  // The order must match the fields of RtspLibraryCalls, which are filled by position.
  return RtspLibraryCalls{Initialize, SetCallbackListener, SetConfigExt, StartDelivery,
                          HealthCheckDemand, StopDelivery, Abort, Finalize};
}

void FakeRtspLibrary::ScriptStarts(std::vector<LONG> results) {
  std::lock_guard<std::mutex> guard(current_->lock);
  // Replaces what was left of an earlier script.
  current_->starts.assign(results.begin(), results.end());
}

void FakeRtspLibrary::ScriptHealth(std::vector<LONG> results) {
  std::lock_guard<std::mutex> guard(current_->lock);
  current_->health.assign(results.begin(), results.end());
}

void FakeRtspLibrary::BlockStart(size_t n) {
  std::lock_guard<std::mutex> guard(current_->lock);
  current_->block = n;
}

std::vector<std::string> FakeRtspLibrary::History() const {
  std::lock_guard<std::mutex> guard(current_->lock);
  return current_->history;
}

size_t FakeRtspLibrary::Count(const std::string& name) const {
  size_t count = 0;
  // History() takes the lock itself and returns a copy, so the lock must not be held here: the
  // mutex is not recursive.
  for (const std::string& call : History()) count += call == name;
  return count;
}

bool FakeRtspLibrary::StartBlocked() const {
  std::lock_guard<std::mutex> guard(current_->lock);
  return current_->blocked;
}

std::string FakeRtspLibrary::LastServer() const {
  std::lock_guard<std::mutex> guard(current_->lock);
  return current_->server;
}

LONG FakeRtspLibrary::LastPort() const {
  std::lock_guard<std::mutex> guard(current_->lock);
  return current_->port;
}

void* FakeRtspLibrary::LastContext() const {
  std::lock_guard<std::mutex> guard(current_->lock);
  return current_->context;
}

LONG FakeRtspLibrary::Initialize(LONG* session) {
  std::lock_guard<std::mutex> guard(current_->lock);
  current_->Record("Initialize");
  *session = 7;
  return 0;
}

LONG FakeRtspLibrary::SetCallbackListener(LONG*, RtspPacketCallback, void* context) {
  std::lock_guard<std::mutex> guard(current_->lock);
  current_->Record("SetCallbackListener");
  current_->context = context;
  return 0;
}

LONG FakeRtspLibrary::SetConfigExt(LONG*, const RtspConfigBlock1* block1, const RtspConfigBlock2*,
                                   const RtspConfigBlock3*) {
  std::lock_guard<std::mutex> guard(current_->lock);
  current_->Record("SetConfigExt");
  // Copied, since the caller's text may be gone when the test asks for it; null becomes an empty
  // text.
  current_->server = block1->serverAddress != nullptr ? block1->serverAddress : "";
  current_->port = block1->port;
  return 0;
}

LONG FakeRtspLibrary::StartDelivery(LONG*, RtspDeliveryBlock1*, RtspDeliveryBlock2*) {
  // A unique_lock, because the wait below must let go of the mutex; otherwise neither Abort nor
  // StartBlocked could get in.
  std::unique_lock<std::mutex> guard(current_->lock);
  current_->Record("StartDelivery");
  // As the library does: after an abort, any start until the next stop fails at once.
  if (++current_->startCount == current_->block && !current_->aborted) {
    current_->blocked = true;
    current_->changed.wait(guard, [] { return current_->aborted; });
    current_->blocked = false;
  }
  // Leaves before the script is read, so an aborted attempt uses up no scripted result.
  if (current_->aborted) return RTSP_E_ABORTED;
  if (current_->starts.empty()) return 0;
  const LONG result = current_->starts.front();
  current_->starts.pop_front();
  return result;
}

LONG FakeRtspLibrary::HealthCheckDemand(LONG*) {
  std::lock_guard<std::mutex> guard(current_->lock);
  current_->Record("HealthCheckDemand");
  // Without a script the session counts as healthy.
  if (current_->health.empty()) return 0;
  const LONG result = current_->health.front();
  current_->health.pop_front();
  return result;
}

LONG FakeRtspLibrary::StopDelivery(LONG*) {
  std::lock_guard<std::mutex> guard(current_->lock);
  current_->Record("StopDelivery");
  // Lets the next start go ahead after an abort.
  current_->aborted = false;
  return 0;
}

LONG FakeRtspLibrary::Abort(LONG*) {
  std::lock_guard<std::mutex> guard(current_->lock);
  current_->Record("Abort");
  current_->aborted = true;
  current_->changed.notify_all();
  return 0;
}

LONG FakeRtspLibrary::Finalize(LONG* session) {
  std::lock_guard<std::mutex> guard(current_->lock);
  current_->Record("Finalize");
  *session = 0;
  return 0;
}

}  // namespace rtsp_receiver_test
