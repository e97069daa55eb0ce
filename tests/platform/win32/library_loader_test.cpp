/*
 * Tests loading, lookup and unloading of modules through the Win32 loader calls. The test module's
 * DllMain writes a debugger output line at each call; a DebugOutputCapture made before the load
 * collects these, DllMainLines filters them and Line builds the expected text. References are
 * counted across the whole process, so a test must free what it loaded, or later checks for a
 * fresh attach or an unloaded module fail.
 */
#include <windows.h>

#include <module_internal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using lumora::platform::DebugOutputCapture;
using lumora::platform::ModuleFromAddress;

namespace {

const char kModule[] = WIN32_TEST_MODULE_PATH;
const char kRefusingModule[] = WIN32_REFUSING_MODULE_PATH;

typedef int (*AnswerFunction)();
typedef HMODULE (*ModuleFunction)();

// GetProcAddress hands back a generic function pointer; the caller knows the real type.
template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Must use the same format as DllMain in the test module, because the tests compare whole lines.
// The handle is only printed as a pointer, so a module that is already unloaded may be passed.
std::string Line(const char* reason, HMODULE module) {
  char text[128];
  std::snprintf(text, sizeof text, "TestDllMain %s %p", reason, static_cast<void*>(module));
  return text;
}

// Keeps the capture's order and drops lines from other sources. rfind with position 0 can match
// only at the start of the line, so it works as a prefix test.
std::vector<std::string> DllMainLines(const DebugOutputCapture& capture) {
  std::vector<std::string> lines;
  for (const std::string& line : capture.Lines()) {
    if (line.rfind("TestDllMain ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST(LibraryLoader, CallsDllMainAtAttachAndDetachOfEachLoad) {
  // The second cycle gets an attach only if the first FreeLibrary really unloaded the module. Each
  // cycle has its own capture, so lines from the first do not count in the second.
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    DebugOutputCapture capture;
    HMODULE module = LoadLibraryA(kModule);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(DllMainLines(capture), std::vector<std::string>{Line("attach", module)});
    // Compares the instance stored by DllMain during the attach with the handle LoadLibraryA
    // returned.
    EXPECT_EQ(Export<ModuleFunction>(module, "TestModuleInstance")(), module);
    ASSERT_TRUE(FreeLibrary(module));
    EXPECT_EQ(DllMainLines(capture), (std::vector<std::string>{Line("attach", module), Line("detach", module)}));
  }
}

TEST(LibraryLoader, SecondLoadCountsAReferenceWithoutAttachingAgain) {
  DebugOutputCapture capture;
  HMODULE first = LoadLibraryA(kModule);
  ASSERT_NE(first, nullptr);
  HMODULE second = LoadLibraryA(kModule);
  EXPECT_EQ(second, first);
  EXPECT_EQ(DllMainLines(capture).size(), 1u);
  ASSERT_TRUE(FreeLibrary(second));
  EXPECT_EQ(DllMainLines(capture).size(), 1u);  // still referenced: no detach
  EXPECT_EQ(Export<AnswerFunction>(first, "TestModuleAnswer")(), 42);
  ASSERT_TRUE(FreeLibrary(first));
  EXPECT_EQ(DllMainLines(capture), (std::vector<std::string>{Line("attach", first), Line("detach", first)}));
  EXPECT_FALSE(FreeLibrary(first));  // no references left
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(LibraryLoader, DllMainRefusingTheAttachFailsTheLoad) {
  DebugOutputCapture capture;
  // Cleared first, so that the code checked below must come from the failed load.
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA(kRefusingModule), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  const std::vector<std::string> lines = DllMainLines(capture);
  ASSERT_EQ(lines.size(), 2u);  // Windows follows the refused attach with a detach
  // The load returned no handle to compare with, so only the start of each line is checked.
  EXPECT_EQ(lines[0].rfind("TestDllMain attach ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("TestDllMain detach ", 0), 0u);
  EXPECT_EQ(GetModuleHandleA("TestDllMainRefusing.so"), nullptr);  // unloaded again
}

TEST(LibraryLoader, BareNameIsFoundInTheProgramsFolder) {
  HMODULE by_name = LoadLibraryA("TestDllMainAccepting");
  ASSERT_NE(by_name, nullptr);
  // Getting the same handle back shows that the bare name led to this very module. It also adds a
  // second reference, hence the two calls to FreeLibrary.
  HMODULE by_path = LoadLibraryA(kModule);
  EXPECT_EQ(by_path, by_name);
  EXPECT_TRUE(FreeLibrary(by_path));
  EXPECT_TRUE(FreeLibrary(by_name));
}

TEST(LibraryLoader, MissingModuleFailsWithModNotFound) {
  DebugOutputCapture capture;
  EXPECT_EQ(LoadLibraryA("/nonexistent/Nothing.so"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // The failed load also leaves a message in the debugger output.
  EXPECT_TRUE(capture.Contains("LoadLibraryA: "));
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
}

TEST(LibraryLoader, GetProcAddressFindsOnlyTheModulesOwnExports) {
  HMODULE module = LoadLibraryA(kModule);
  ASSERT_NE(module, nullptr);
  AnswerFunction answer = Export<AnswerFunction>(module, "TestModuleAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // DllMain is found because the module exports it with default visibility like its other test
  // functions.
  EXPECT_NE(GetProcAddress(module, "DllMain"), nullptr);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // The module calls into libplatform, but does not export what libplatform exports.
  EXPECT_EQ(GetProcAddress(module, "OutputDebugStringA"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // Win32 passes an ordinal as a small integer in the name pointer. The lookup has to fail without
  // reading address 1 as a string.
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(1))), nullptr);  // ordinal
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(LibraryLoader, ModuleHandleIsFoundByNameByPathAndFromInside) {
  // Holds only while no earlier test has left the module loaded.
  EXPECT_EQ(GetModuleHandleA("TestDllMainAccepting.so"), nullptr);
  HMODULE module = LoadLibraryA(kModule);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetModuleHandleA(kModule), module);
  EXPECT_EQ(GetModuleHandleA("TestDllMainAccepting.so"), module);
  EXPECT_EQ(GetModuleHandleA("testdllmainaccepting"), module);  // no extension, any case
  EXPECT_EQ(Export<ModuleFunction>(module, "TestModuleSelf")(), module);

  char path[4096];
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  ASSERT_GT(length, 0u);
  char real[4096];
  // The expected path is the resolved one, with symbolic links followed, so kModule itself might
  // not compare equal.
  ASSERT_NE(realpath(kModule, real), nullptr);
  EXPECT_STREQ(path, real);
  char tiny[5];
  // A short buffer gets a cut but terminated path: with 5 bytes, 4 characters and the terminator.
  // The return value is then the buffer size, 5.
  EXPECT_EQ(GetModuleFileNameA(module, tiny, sizeof tiny), sizeof tiny);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(tiny), std::string(real).substr(0, 4));
  EXPECT_TRUE(DisableThreadLibraryCalls(module));
  EXPECT_TRUE(FreeLibrary(module));
  // One load and one free are enough to unload, so the GetModuleHandleA calls above added no
  // references.
  EXPECT_EQ(GetModuleHandleA(kModule), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

// Exists only for its address, which lies inside the test executable.
int AFunctionOfTheTestProgram() { return 1; }

TEST(LibraryLoader, MainProgramIsTheNullModule) {
  HMODULE main_program = GetModuleHandleA(nullptr);
  ASSERT_NE(main_program, nullptr);
  EXPECT_EQ(ModuleFromAddress(reinterpret_cast<const void*>(&AFunctionOfTheTestProgram)), main_program);
  char path[4096];
  ASSERT_GT(GetModuleFileNameA(nullptr, path, sizeof path), 0u);
  // Ties the test to the executable's file name. Without a slash, npos + 1 wraps to 0 and the
  // whole path is compared.
  EXPECT_EQ(std::string(path).substr(std::string(path).find_last_of('/') + 1), "win32_tests");
  char same[4096];
  GetModuleFileNameA(main_program, same, sizeof same);
  EXPECT_STREQ(same, path);
  EXPECT_EQ(ModuleFromAddress(nullptr), nullptr);
  // libplatform itself is a loaded object like any other.
  EXPECT_EQ(ModuleFromAddress(reinterpret_cast<const void*>(&LoadLibraryA)), GetModuleHandleA("libplatform.so"));
}

}  // namespace
