/*
 * Checks that two processes writing to the registry at the same time do not lose each other's
 * keys. The test forks two writers that block on a pipe, releases both by closing its ends, and
 * collects their exit statuses. It then reads the registry itself and checks the number of keys
 * and every value.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "support/registry_fixture.h"

using lumora::test::RegistryTest;

namespace {

constexpr int kKeysPerWriter = 100;

// The writer number is part of the name, so the two processes never write the same key.
std::string KeyName(int writer, int index) {
  return "Software\\Race\\writer" + std::to_string(writer) + "-key" + std::to_string(index);
}

// Runs in a child process: waits for the start signal, then writes its keys, each with a value
// naming it. The exit status counts failed calls.
[[noreturn]] void WriteKeys(int writer, int start_pipe) {
  // No byte is ever sent: read returns at end of file, once every copy of the write end is closed.
  char go = 0;
  (void)!read(start_pipe, &go, 1);
  int failures = 0;
  for (int i = 0; i < kKeysPerWriter; ++i) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, KeyName(writer, i).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      ++failures;
      continue;
    }
    // Unique to each key while kKeysPerWriter stays at or below 1000; writer 1 stores 1005 under
    // index 5.
    const DWORD value = static_cast<DWORD>(writer * 1000 + i);
    if (RegSetValueExA(key, "Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) !=
        ERROR_SUCCESS) {
      ++failures;
    }
    RegCloseKey(key);
  }
  // _exit leaves the child without running the test program's exit handlers. An exit status has 8
  // bits, so without the cap 256 failures would read as 0.
  _exit(failures > 255 ? 255 : failures);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNoKeys) {
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      // The child must close its own copy of the write end, or its read would never see end of
      // file.
      close(start[1]);
      WriteKeys(w, start[0]);
    }
  }
  close(start[0]);
  close(start[1]);  // both writers start together
  for (pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  HKEY race = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Race", 0, KEY_READ, &race), ERROR_SUCCESS);
  DWORD subkeys = 0;
  ASSERT_EQ(RegQueryInfoKeyA(race, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // 2 * 100 = 200 keys; fewer would mean that one writer had overwritten the other's changes.
  EXPECT_EQ(subkeys, 2u * kKeysPerWriter);
  RegCloseKey(race);
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kKeysPerWriter; ++i) {
      HKEY key = nullptr;
      ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, KeyName(w, i).c_str(), 0, KEY_READ, &key), ERROR_SUCCESS)
          << KeyName(w, i);
      DWORD value = 0;
      DWORD size = sizeof value;
      EXPECT_EQ(RegQueryValueExA(key, "Index", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size),
                ERROR_SUCCESS);
      EXPECT_EQ(value, static_cast<DWORD>(w * 1000 + i));
      RegCloseKey(key);
    }
  }
}

}  // namespace
