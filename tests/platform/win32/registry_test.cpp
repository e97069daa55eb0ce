/*
 * Tests the registry calls and the text hive file behind them. The RegistryTest fixture supplies
 * the hive's path, and Create, Open and QueryBytes shorten the usual calls. Most checks go through
 * key handles; some read or write the hive file directly, to see what was stored or to feed in
 * damaged lines. Setting the registry path again makes the next access read the file instead of
 * the cache. Handles from Create and Open belong to the caller, who has to close them.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/registry_fixture.h"
#include "support/scoped_env.h"

using lumora::platform::RegistryPath;
using lumora::platform::SetRegistryPathForTesting;
using lumora::test::ReadWholeFile;
using lumora::test::RegistryTest;
using lumora::test::ScopedEnv;
using lumora::test::WriteWholeFile;

namespace {

// Creates missing parent keys along the path too. A failure is recorded together with the path but
// does not stop the test. Pass disposition to learn whether the key was created or already there.
HKEY Create(HKEY parent, const char* path, DWORD* disposition = nullptr) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                            disposition),
            ERROR_SUCCESS)
      << path;
  return key;
}

// Returns the status instead of checking it, so a test can also expect the open to fail.
LONG Open(HKEY parent, const char* path, HKEY* key) { return RegOpenKeyExA(parent, path, 0, KEY_READ, key); }

// Asks for the size first, with no data buffer, then fetches that many bytes. The result is the
// raw data, including any terminating zero, so a stored "x" compares equal to two bytes. Any
// failure of the first query gives "<missing>", whatever its cause.
std::string QueryBytes(HKEY key, const char* name, DWORD* type) {
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return "<missing>";
  std::string data(size, '\0');
  EXPECT_EQ(RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<LPBYTE>(data.data()), &size), ERROR_SUCCESS);
  data.resize(size);
  return data;
}

struct TypedValue {
  const char* name;
  DWORD type;
  // The exact bytes to store, terminators included; a std::string can hold zeros in the middle.
  std::string data;
};

// One or more values of each type under test, with characters the hive's text form has to escape:
// quotes, percent signs, backslashes, a newline and zero bytes. Explicit lengths keep the embedded
// zeros, which a plain C string would cut off. The multi-string is 5 + 1 + 6 + 1 + 1 = 14 bytes:
// two strings with their terminators and the closing zero.
std::vector<TypedValue> SampleValues() {
  std::string every_byte;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  const DWORD dword = 0xDEADBEEF;
  const ULONGLONG qword = 0x0123456789ABCDEFULL;
  return {
      {"", REG_SZ, std::string("default text\0", 13)},
      {"String", REG_SZ, std::string("C:\\Program Files\\Lumora \"quoted\" 100%\0", 39)},
      {"Expand", REG_EXPAND_SZ, std::string("%SystemRoot%\\system32\0", 22)},
      {"Multi", REG_MULTI_SZ, std::string("first\0second\0\0", 14)},
      {"Number", REG_DWORD, std::string(reinterpret_cast<const char*>(&dword), 4)},
      {"Wide", REG_QWORD, std::string(reinterpret_cast<const char*>(&qword), 8)},
      {"Blob", REG_BINARY, every_byte},
      {"Empty", REG_BINARY, std::string()},
      {"odd\\name with \"quotes\"\nand a newline", REG_SZ, std::string("x\0", 2)},
  };
}

TEST_F(RegistryTest, EveryValueTypeSurvivesTheHiveFile) {
  DWORD disposition = 0;
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Lumora\\Values", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  for (const TypedValue& v : SampleValues()) {
    ASSERT_EQ(RegSetValueExA(key, v.name, 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                             static_cast<DWORD>(v.data.size())),
              ERROR_SUCCESS)
        << v.name;
  }
  RegCloseKey(key);

  // Another file and back: the cache is dropped and the hive is read from the file again.
  SetRegistryPathForTesting(folder_.Child("other.hive"));
  SetRegistryPathForTesting(HivePath());
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Lumora\\Values", &key), ERROR_SUCCESS);
  for (const TypedValue& v : SampleValues()) {
    DWORD type = 0;
    // The bytes must match exactly, so the REG_EXPAND_SZ value has to come back with %SystemRoot%
    // unexpanded.
    EXPECT_EQ(QueryBytes(key, v.name, &type), v.data) << v.name;
    EXPECT_EQ(type, v.type) << v.name;
  }
  DWORD number = 0;
  DWORD size = sizeof number;
  // Reads the number straight into a DWORD, as ordinary callers do, besides the byte comparison
  // above.
  ASSERT_EQ(RegQueryValueExA(key, "Number", nullptr, nullptr, reinterpret_cast<LPBYTE>(&number), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(number, 0xDEADBEEFu);
  RegCloseKey(key);
}

TEST_F(RegistryTest, QueryReportsSizesAndMissingValues) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Lumora");
  // The size 7 is six letters and the terminator, which the caller has to count in.
  ASSERT_EQ(RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 7), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 7u);
  char small[3];
  size = sizeof small;
  DWORD type = 0;
  // With room for only 3 bytes the call fails, but it still reports the type and sets size to the
  // 7 bytes needed, so a caller can retry with a larger buffer.
  EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<LPBYTE>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);  // no default set
  // A data buffer without a size is refused, because the call could not know how much fits.
  EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<LPBYTE>(small), nullptr),
            ERROR_INVALID_PARAMETER);
  // The different spelling deletes the value stored as "Path", so the second delete finds nothing.
  EXPECT_EQ(RegDeleteValueA(key, "PATH"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(key, "Path"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  // Uses the closed handle on purpose: a second close and a query must both recognise it as no
  // longer valid.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, NamesCompareWithoutRegardToCase) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Lumora\\MixedCase");
  ASSERT_EQ(RegSetValueExA(key, "FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_SUCCESS);
  RegCloseKey(key);
  DWORD disposition = 0;
  // Differs from the first path only in case, so it has to open the existing key rather than make
  // a second one.
  key = Create(HKEY_CURRENT_USER, "SOFTWARE\\lumora\\MIXEDCASE", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  DWORD type = 0;
  EXPECT_EQ(QueryBytes(key, "friendlyname", &type), std::string("x\0", 2));
  ASSERT_EQ(RegSetValueExA(key, "FRIENDLYNAME", 0, REG_SZ, reinterpret_cast<const BYTE*>("y"), 2), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 1u);  // the same value, replaced
  char name[32];
  DWORD name_size = sizeof name;
  ASSERT_EQ(RegEnumValueA(key, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "FriendlyName");  // keeps the spelling it was created with
  RegCloseKey(key);
}

TEST_F(RegistryTest, EnumeratesSubkeysByNameAndValuesInOrderSet) {
  HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Enum");
  // Created out of alphabetical order, so the sorted list below cannot come from the order of
  // creation.
  for (const char* name : {"charlie", "Alpha", "bravo"}) RegCloseKey(Create(parent, name));
  // Set in reverse alphabetical order, so that sorting the values would show up as a wrong result.
  for (const char* name : {"zulu", "yankee", "xray"}) {
    ASSERT_EQ(RegSetValueExA(parent, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                             static_cast<DWORD>(std::strlen(name) + 1)),
              ERROR_SUCCESS);
  }
  std::vector<std::string> subkeys;
  char name[64];
  for (DWORD i = 0;; ++i) {
    // Has to be reset on each turn: the call takes the buffer's capacity in size and returns the
    // name's length there, without the terminator.
    DWORD size = sizeof name;
    FILETIME written{};
    const LONG status = RegEnumKeyExA(parent, i, name, &size, nullptr, nullptr, nullptr, &written);
    // The index runs past the last subkey, and this status is the normal end of the loop.
    if (status == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(status, ERROR_SUCCESS);
    EXPECT_EQ(size, std::strlen(name));
    // A FILETIME counts 100-nanosecond steps from the year 1601, so the upper half of any
    // present-day time is not zero.
    EXPECT_NE(written.dwHighDateTime, 0u);
    subkeys.push_back(name);
  }
  EXPECT_EQ(subkeys, (std::vector<std::string>{"Alpha", "bravo", "charlie"}));
  // This older call takes the capacity by value and returns no length. Index 2 is the third name
  // in sorted order.
  ASSERT_EQ(RegEnumKeyA(parent, 2, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "charlie");
  EXPECT_EQ(RegEnumKeyA(parent, 2, name, 7), ERROR_MORE_DATA);  // "charlie" needs 8

  std::vector<std::string> values;
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name;
    char data[64];
    DWORD data_size = sizeof data;
    DWORD type = 0;
    const LONG status = RegEnumValueA(parent, i, name, &size, nullptr, &type, reinterpret_cast<LPBYTE>(data),
                                      &data_size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(status, ERROR_SUCCESS);
    // Each value was given its own name as data, so the two must match here. The data size counts
    // the terminator, while the name's length does not.
    EXPECT_STREQ(data, name);
    EXPECT_EQ(data_size, std::strlen(name) + 1);
    values.push_back(name);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"zulu", "yankee", "xray"}));
  DWORD size = sizeof name;
  char tiny[2];
  DWORD tiny_size = sizeof tiny;
  // The name fits but the data does not: "zulu" with its terminator needs 5 bytes and tiny has 2.
  // The needed size is reported as for a direct query.
  EXPECT_EQ(RegEnumValueA(parent, 0, name, &size, nullptr, nullptr, reinterpret_cast<LPBYTE>(tiny), &tiny_size),
            ERROR_MORE_DATA);
  EXPECT_EQ(tiny_size, 5u);

  DWORD subkey_count = 0, longest_subkey = 0, value_count = 0, longest_name = 0, longest_data = 0;
  ASSERT_EQ(RegQueryInfoKeyA(parent, nullptr, nullptr, nullptr, &subkey_count, &longest_subkey, nullptr,
                             &value_count, &longest_name, &longest_data, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkey_count, 3u);
  // Name lengths leave out the terminator: "charlie" has 7 characters and "yankee" 6. The longest
  // data is "yankee" with its terminator, 7 bytes.
  EXPECT_EQ(longest_subkey, 7u);
  EXPECT_EQ(value_count, 3u);
  EXPECT_EQ(longest_name, 6u);
  EXPECT_EQ(longest_data, 7u);
  RegCloseKey(parent);
}

TEST_F(RegistryTest, DeleteKeyRefusesAKeyWithSubkeys) {
  // Creating the child also creates Software\Parent, which the refused delete below relies on.
  HKEY leaf = Create(HKEY_CURRENT_USER, "Software\\Parent\\Child");
  RegCloseKey(leaf);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Parent"), ERROR_ACCESS_DENIED);
  HKEY parent = nullptr;
  // This handle stays open while its key is deleted, for the checks on a deleted key further down.
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Parent", &parent), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(parent, "Child"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(parent, "Child"), ERROR_FILE_NOT_FOUND);
  // With the child gone the key can be deleted, even though parent still refers to it.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Parent"), ERROR_SUCCESS);
  // A handle to a deleted key fails as on Windows.
  EXPECT_EQ(RegSetValueExA(parent, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\0\0\0\0"), 4),
            ERROR_KEY_DELETED);
  HKEY child = nullptr;
  EXPECT_EQ(RegCreateKeyExA(parent, "Again", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
            ERROR_KEY_DELETED);
  // The handle outlives its key and still has to be closed.
  RegCloseKey(parent);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);  // roots stay
}

TEST_F(RegistryTest, DeleteTreeLeavesNoKeyBehind) {
  // Covers a deep branch, a side branch and a direct child, so the delete has to go down more than
  // one level.
  for (const char* path : {"Software\\Tree\\A\\B\\C", "Software\\Tree\\A\\D", "Software\\Tree\\E"}) {
    HKEY key = Create(HKEY_CURRENT_USER, path);
    // The value's name contains "Tree" as well, so the search of the hive file below also catches
    // a value left behind without its key.
    ASSERT_EQ(RegSetValueExA(key, "TreeValue", 0, REG_SZ, reinterpret_cast<const BYTE*>("v"), 2), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // A neighbour outside the tree, which must survive the delete.
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Kept"));
  ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Tree"), ERROR_SUCCESS);
  HKEY key = nullptr;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Tree", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Tree\\A\\B\\C", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Kept", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // Reads the file itself, so the check covers what is stored on disk and not just the cached
  // keys.
  const std::string hive = ReadWholeFile(HivePath());
  EXPECT_EQ(hive.find("Tree"), std::string::npos) << hive;
  EXPECT_NE(hive.find("Kept"), std::string::npos);
  EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Tree"), ERROR_FILE_NOT_FOUND);

  // Without a subkey the tree below the key goes, the key stays.
  HKEY emptied = Create(HKEY_CURRENT_USER, "Software\\Emptied\\Below");
  RegCloseKey(emptied);
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Emptied", &emptied), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteTreeA(emptied, nullptr), ERROR_SUCCESS);
  // Starts at a wrong count, so the 0 expected below has to come from the query.
  DWORD subkeys = 99;
  ASSERT_EQ(RegQueryInfoKeyA(emptied, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 0u);
  RegCloseKey(emptied);
}

// Writes through HKEY_CLASSES_ROOT and reads the same data back through Software\Classes under
// HKEY_LOCAL_MACHINE. Along the way it covers the older RegSetValueA and RegQueryValueA, which
// work on a subkey's default value.
TEST_F(RegistryTest, ClassesRootIsTheMachineClassesKey) {
  HKEY server = Create(HKEY_CLASSES_ROOT, "CLSID\\{8F3E1C2A-0000-4000-8000-00AA00BB00CC}\\InprocServer32");
  // The size argument is 0, yet the whole text is stored: the query below returns "Filter" with
  // size 7, so the length comes from the string.
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "CLSID\\{8F3E1C2A-0000-4000-8000-00AA00BB00CC}", REG_SZ, "Filter", 0),
            ERROR_SUCCESS);
  const char path[] = "/opt/lumora/LumoraDsFilters.so";
  // A null name means the default value, which is read back below under the name "". sizeof path
  // includes the terminator.
  ASSERT_EQ(RegSetValueExA(server, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path),
            ERROR_SUCCESS);
  RegCloseKey(server);

  HKEY machine = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE,
                 "Software\\Classes\\CLSID\\{8F3E1C2A-0000-4000-8000-00AA00BB00CC}\\InprocServer32", &machine),
            ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(QueryBytes(machine, "", &type), std::string(path, sizeof path));
  RegCloseKey(machine);

  char text[32];
  // RegQueryValueA takes a LONG for the size, not a DWORD. It goes in as the buffer's capacity and
  // comes back as the text's length with the terminator.
  LONG size = sizeof text;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "CLSID\\{8F3E1C2A-0000-4000-8000-00AA00BB00CC}", text, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, "Filter");
  EXPECT_EQ(size, 7);
  size = sizeof text;
  // This key exists only as a parent of the class key. The missing default reads as an empty
  // string of size 1, the terminator, where RegQueryValueExA would report ERROR_FILE_NOT_FOUND.
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "CLSID", text, &size), ERROR_SUCCESS);  // no default: ""
  EXPECT_STREQ(text, "");
  EXPECT_EQ(size, 1);
  // Too small for "Filter", so the call fails and reports the 7 bytes needed.
  size = 3;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "CLSID\\{8F3E1C2A-0000-4000-8000-00AA00BB00CC}", text, &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 7);
  // HKEY_CLASSES_ROOT refers to this key, so deleting it is refused even through the machine root.
  EXPECT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes"), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, OpenAndCreateWithoutSubkeyReturnTheSameHandle) {
  HKEY same = nullptr;
  // A null or an empty subkey names the parent key itself, and for a predefined root the same root
  // handle comes back.
  EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, nullptr, &same), ERROR_SUCCESS);
  EXPECT_EQ(same, HKEY_CURRENT_USER);
  EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "", &same), ERROR_SUCCESS);
  EXPECT_EQ(same, HKEY_CURRENT_USER);
  // Opening does not create: a missing key stays missing.
  EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Nothing", &same), ERROR_FILE_NOT_FOUND);
  HKEY created = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Something", &created), ERROR_SUCCESS);
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "software\\something", &opened), ERROR_SUCCESS);
  // Opening one key twice gives two separate handles, and closing the first must leave the second
  // valid.
  EXPECT_NE(opened, created);
  EXPECT_EQ(RegCloseKey(created), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
  // A path may not start with a backslash; it has to begin with a key name relative to the parent.
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "\\Leading", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
            ERROR_BAD_PATHNAME);
  // A value that no call handed out as a handle has to be refused, not followed as a pointer.
  EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(0x12345), "x", 0, KEY_READ, &opened), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, DamagedHiveLinesAreSkipped) {
  // Mixes readable lines with broken ones: a line of no known kind, a bad hex escape, a missing
  // closing quote, an unknown root and a path with empty parts. The last value follows a key line
  // that is itself skipped, so it has no key to belong to.
  WriteWholeFile(HivePath(),
                 "lumora-registry 1\n"
                 "garbage without meaning\n"
                 "key \"HKEY_CURRENT_USER\\Software\\Good\" 1\n"
                 "value \"Name\" 1 \"ok%00\"\n"
                 "value \"Broken\" 1 \"%G1\"\n"
                 "value \"Unterminated 1 \"x\"\n"
                 "key \"NOT_A_ROOT\\Key\" 1\n"
                 "key \"HKEY_CURRENT_USER\\\\Empty\\\\Parts\" 1\n"
                 "value \"Orphan\" 4 \"%00%00%00%00\"\n");
  // The file was written behind the registry's back, so the path is set again to have it read
  // afresh.
  SetRegistryPathForTesting(HivePath());
  HKEY key = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Good", &key), ERROR_SUCCESS);
  DWORD type = 0;
  // The escape %00 in the file stands for one zero byte, giving "ok" and its terminator, 3 bytes.
  EXPECT_EQ(QueryBytes(key, "Name", &type), std::string("ok\0", 3));
  // One bad escape drops the whole value rather than keeping a part of it.
  EXPECT_EQ(QueryBytes(key, "Broken", &type), "<missing>");
  // The orphan must not end up under the last good key, which it would if a skipped key line left
  // that key current.
  EXPECT_EQ(QueryBytes(key, "Orphan", &type), "<missing>");
  RegCloseKey(key);
  // The next change rewrites the hive in the clean form.
  key = Create(HKEY_CURRENT_USER, "Software\\New");
  RegCloseKey(key);
  const std::string hive = ReadWholeFile(HivePath());
  EXPECT_EQ(hive.find("garbage"), std::string::npos);
  EXPECT_EQ(hive.find("NOT_A_ROOT"), std::string::npos);
  // The rewrite drops only what could not be read; the good key is still in the file.
  EXPECT_NE(hive.find("Software\\Good"), std::string::npos);
}

// Checks the order in which the hive's path is chosen: LUMORA_REGISTRY is used as it stands, then
// XDG_CONFIG_HOME with /lumora/registry.hive added, then HOME with /.config/lumora/registry.hive.
// Each step takes away the setting that would win over the next.
TEST(RegistrySetting, HivePathComesFromTheEnvironment) {
  SetRegistryPathForTesting("");
  {
    ScopedEnv path("LUMORA_REGISTRY", "/srv/lumora.hive");
    EXPECT_EQ(RegistryPath(), "/srv/lumora.hive");
  }
  // Stays in scope to the end of the test, so both fallbacks below run without this variable.
  ScopedEnv no_path("LUMORA_REGISTRY", nullptr);
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(RegistryPath(), "/cfg/lumora/registry.hive");
  }
  ScopedEnv no_config("XDG_CONFIG_HOME", nullptr);
  ScopedEnv home("HOME", "/home/someone");
  EXPECT_EQ(RegistryPath(), "/home/someone/.config/lumora/registry.hive");
}

}  // namespace
