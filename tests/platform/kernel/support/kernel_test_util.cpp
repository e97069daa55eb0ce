/*
 * Runs a lambda on a CreateThread thread by passing a heap copy through the void pointer: RunBody
 * deletes it after the call, and StartThread does so if no thread was created.
 */
#include "kernel_test_util.h"

#include <gtest/gtest.h>

namespace kernel_test {
namespace {

DWORD WINAPI RunBody(LPVOID raw) {
  auto* body = static_cast<std::function<DWORD()>*>(raw);
  const DWORD code = (*body)();
  delete body;
  return code;
}

}  // namespace

Handle StartThread(std::function<DWORD()> body, DWORD flags, DWORD* id) {
  auto* heap_body = new std::function<DWORD()>(std::move(body));
  HANDLE thread = CreateThread(nullptr, 0, RunBody, heap_body, flags, id);
  if (thread == nullptr) delete heap_body;
  return Handle(thread);
}

DWORD JoinThread(Handle& thread) {
  // EXPECT rather than ASSERT, so the handle is closed even after a timeout.
  EXPECT_EQ(WaitForSingleObject(thread.get(), 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread.get(), &code));
  thread.Reset();
  return code;
}

}  // namespace kernel_test
