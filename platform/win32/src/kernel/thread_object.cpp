#include "kernel/thread_object.h"

#include <errhandlingapi.h>
#include <limits.h>
#include <processthreadsapi.h>
#include <pthread.h>
#include <unistd.h>
#include <winerror.h>

#include <algorithm>

#include <doorbell.h>

#include "kernel/message_queue.h"
#include "kernel/thread_priority.h"
#include "kernel/thread_state.h"

namespace lumora::platform {
namespace {

// Sanitizer builds and the module's deeper call chains need more than the tiny stacks some
// callers ask for.
constexpr size_t kMinimumStack = 256 * 1024;

constexpr DWORD kRefused = static_cast<DWORD>(-1);

// Ends the thread's life on every way out of its start routine: a return or ExitThread's
// unwinding.
class EndOfThread {
 public:
  explicit EndOfThread(ThreadObject& thread) : thread_(thread) {}
  ~EndOfThread() {
    ThreadState& state = ThreadState::Current();
    const DWORD code = returned_ ? code_ : state.exit_code();
    state.Finish();
    thread_.MarkEnded(code);
  }
  void Returned(DWORD code) {
    code_ = code;
    returned_ = true;
  }

 private:
  ThreadObject& thread_;
  DWORD code_ = 0;
  bool returned_ = false;
};

}  // namespace

std::shared_ptr<ThreadObject> ThreadObject::ForNewThread(DWORD id, StartRoutine start, void* param,
                                                         size_t stack_size, bool suspended) {
  std::shared_ptr<ThreadObject> thread(new ThreadObject(id));
  if (!thread->ended_.ok()) return nullptr;
  thread->start_ = start;
  thread->param_ = param;
  thread->stack_size_ = stack_size;
  thread->suspend_count_ = suspended ? 1 : 0;
  thread->exit_code_ = STILL_ACTIVE;
  thread->start_doorbell_ = std::make_shared<Doorbell>();
  if (!thread->start_doorbell_->ok()) return nullptr;
  thread->start_queue_ = MessageQueue::CreateFor(id, thread->start_doorbell_);
  return thread;
}

ThreadObject::~ThreadObject() {
  // A thread created suspended and never started: nobody will ever read its queue.
  if (start_queue_) start_queue_->Close();
}

std::shared_ptr<ThreadObject> ThreadObject::ForRunningThread(DWORD id) {
  std::shared_ptr<ThreadObject> thread(new ThreadObject(id));
  thread->started_ = true;
  thread->system_tid_ = gettid();
  thread->exit_code_ = STILL_ACTIVE;
  return thread;
}

bool ThreadObject::Start() {
  std::lock_guard guard(Lock());
  return StartLocked();
}

bool ThreadObject::StartLocked() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (stack_size_ != 0) {
    pthread_attr_setstacksize(&attr, std::max({stack_size_, kMinimumStack,
                                               static_cast<size_t>(PTHREAD_STACK_MIN)}));
  }
  // The new thread holds its own reference for as long as it runs.
  auto* self = new std::shared_ptr<ThreadObject>(shared_from_this());
  pthread_t thread;
  const int result = pthread_create(&thread, &attr, &ThreadObject::Trampoline, self);
  pthread_attr_destroy(&attr);
  if (result != 0) {
    delete self;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  started_ = true;
  return true;
}

void* ThreadObject::Trampoline(void* raw) {
  std::shared_ptr<ThreadObject> self = std::move(*static_cast<std::shared_ptr<ThreadObject>*>(raw));
  delete static_cast<std::shared_ptr<ThreadObject>*>(raw);
  self->Run();
  return nullptr;
}

void ThreadObject::Run() {
  std::shared_ptr<Doorbell> doorbell;
  std::shared_ptr<MessageQueue> queue;
  {
    std::lock_guard guard(Lock());
    doorbell = std::move(start_doorbell_);
    queue = std::move(start_queue_);
  }
  ThreadState::AdoptCreatedThread(id_, shared_from_this(), std::move(doorbell), std::move(queue));
  {
    std::lock_guard guard(Lock());
    system_tid_ = gettid();
    if (priority_ != THREAD_PRIORITY_NORMAL) ApplyThreadPriority(system_tid_, priority_);
  }
  EndOfThread end(*this);
  end.Returned(start_(param_));
}

DWORD ThreadObject::Resume() {
  std::lock_guard guard(Lock());
  const DWORD previous = suspend_count_;
  if (previous == 0) return 0;
  if (--suspend_count_ == 0 && !started_ && !StartLocked()) {
    suspend_count_ = previous;
    return kRefused;
  }
  return previous;
}

DWORD ThreadObject::Suspend() {
  std::lock_guard guard(Lock());
  if (started_) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return kRefused;
  }
  return suspend_count_++;
}

DWORD ThreadObject::ExitCode() {
  std::lock_guard guard(Lock());
  return exit_code_;
}

void ThreadObject::MarkEnded(DWORD exit_code) {
  std::lock_guard guard(Lock());
  if (ended_.IsSet()) return;
  exit_code_ = exit_code;
  ended_.Set();
}

void ThreadObject::SetPriority(int priority) {
  std::lock_guard guard(Lock());
  priority_ = priority;
  if (system_tid_ != 0 && !ended_.IsSet()) ApplyThreadPriority(system_tid_, priority);
}

int ThreadObject::Priority() {
  std::lock_guard guard(Lock());
  return priority_;
}

}  // namespace lumora::platform
