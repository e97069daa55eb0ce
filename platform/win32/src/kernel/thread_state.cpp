#include "kernel/thread_state.h"

#include <doorbell.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>

#include "kernel/message_queue.h"
#include "kernel/mutex_object.h"
#include "kernel/thread_object.h"
#include "kernel/window_table.h"

namespace lumora::platform {
namespace {

thread_local DWORD t_thread_id = 0;
thread_local ThreadState* t_state = nullptr;

pthread_key_t StateKey(void (*destroy)(void*)) {
  static const pthread_key_t key = [destroy] {
    pthread_key_t k;
    pthread_key_create(&k, destroy);
    return k;
  }();
  return key;
}

}  // namespace

DWORD NewThreadId() {
  // Windows thread ids are multiples of four; start clear of small values callers might
  // mistake for flags.
  static std::atomic<DWORD> next{0x100};
  return next.fetch_add(4);
}

DWORD CurrentThreadId() {
  if (t_thread_id == 0) t_thread_id = NewThreadId();
  return t_thread_id;
}

ThreadState& ThreadState::Current() {
  if (t_state == nullptr) {
    t_state = new ThreadState(CurrentThreadId());
    pthread_setspecific(StateKey(&ThreadState::Destroy), t_state);
  }
  return *t_state;
}

void ThreadState::AdoptCreatedThread(DWORD id, std::shared_ptr<ThreadObject> object,
                                     std::shared_ptr<Doorbell> doorbell,
                                     std::shared_ptr<MessageQueue> queue) {
  t_thread_id = id;
  ThreadState& state = Current();
  state.object_ = std::move(object);
  state.doorbell_ = std::move(doorbell);
  state.queue_ = std::move(queue);
}

void ThreadState::Destroy(void* raw) {
  auto* state = static_cast<ThreadState*>(raw);
  state->Finish();
  if (state->object_) state->object_->MarkEnded(state->exit_code_);
  t_state = nullptr;
  delete state;
}

const std::shared_ptr<Doorbell>& ThreadState::doorbell() {
  if (!doorbell_) doorbell_ = std::make_shared<Doorbell>();
  return doorbell_;
}

std::shared_ptr<MessageQueue> ThreadState::queue() {
  if (!queue_ && !finished_) queue_ = MessageQueue::CreateFor(id_, doorbell());
  return queue_;
}

std::shared_ptr<ThreadObject> ThreadState::object() {
  if (!object_) object_ = ThreadObject::ForRunningThread(id_);
  return object_;
}

void ThreadState::AddOwnedMutex(const std::shared_ptr<MutexObject>& mutex) {
  owned_mutexes_.push_back(mutex);
}

void ThreadState::RemoveOwnedMutex(const MutexObject* mutex) {
  std::erase_if(owned_mutexes_, [mutex](const std::weak_ptr<MutexObject>& owned) {
    auto locked = owned.lock();
    return !locked || locked.get() == mutex;
  });
}

void ThreadState::Finish() {
  if (finished_) return;
  finished_ = true;
  // Moved out first: abandoning may not re-enter this list.
  auto owned = std::move(owned_mutexes_);
  for (auto& weak : owned) {
    if (auto mutex = weak.lock()) mutex->Abandon(id_);
  }
  if (queue_) {
    queue_->Close();
    DestroyWindowsOfThread(id_);
  }
}

}  // namespace lumora::platform
