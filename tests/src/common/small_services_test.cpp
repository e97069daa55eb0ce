#include "common/small_services.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string Encode(const std::string& text) {
  char out[64] = {};
  int n = EncodeBase64(out, reinterpret_cast<const BYTE*>(text.data()), static_cast<int>(text.size()));
  EXPECT_EQ(n, static_cast<int>(std::string(out).size()));
  return std::string(out, n);
}

std::string Scramble(const char* input, const char* key) {
  char out[65];
  std::memset(out, 'X', sizeof out);
  EXPECT_EQ(ScrambleCredential(out, input, key), out);
  return out;
}

}  // namespace

TEST(Base64, Rfc4648TestVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {"user:80706", "dXNlcjo4MDcwNg=="},
  };
  for (const auto& [plain, encoded] : vectors) EXPECT_EQ(Encode(plain), encoded) << plain;
}

TEST(Base64, WritesNoTerminatorAndNothingForEmptyInput) {
  char out[8];
  std::memset(out, '#', sizeof out);
  const BYTE bytes[] = {0xff, 0xfe, 0xfd};
  EXPECT_EQ(EncodeBase64(out, bytes, 3), 4);
  EXPECT_EQ(std::string(out, 4), "//79");
  EXPECT_EQ(out[4], '#');
  EXPECT_EQ(EncodeBase64(out, bytes, 0), 0);
  EXPECT_EQ(EncodeBase64(out, bytes, -1), 0);
  EXPECT_EQ(out[0], '/');
}

TEST(ScrambleCredential, HandDerivedVectors) {
  // Empty input, empty key: every byte is 0 and chaining with 0 keeps it 0.
  EXPECT_EQ(Scramble("", ""), std::string(64, '0'));
  // "admin", empty key: only the chaining applies.
  //   0x61 ('a'); 0x64 ^ 0x61 = 0x05; 0x6d ^ 0x05 = 0x68; 0x69 ^ 0x68 = 0x01; 0x6e ^ 0x01 = 0x6f;
  //   past the end the input byte is 0, so 0 ^ 0x6f = 0x6f for the remaining 27 positions.
  EXPECT_EQ(Scramble("admin", ""), "610568016f" + [] {
    std::string rest;
    for (int i = 0; i < 27; ++i) rest += "6f";
    return rest;
  }());
  // "admin", key "K" (0x4b): each chained byte becomes (b ^ 0x4b) - 0x4b.
  //   i0: 0x61 ^ 0x4b = 0x2a; 0x2a - 0x4b = 0xdf.
  //   i1: 0x64 ^ 0xdf = 0xbb; 0xbb ^ 0x4b = 0xf0; 0xf0 - 0x4b = 0xa5.
  //   i2: 0x6d ^ 0xa5 = 0xc8; 0xc8 ^ 0x4b = 0x83; 0x83 - 0x4b = 0x38.
  EXPECT_EQ(Scramble("admin", "K").substr(0, 6), "dfa538");
  // Key "ab" (0x61, 0x62), input "A" (0x41): ((0x41 ^ 0x61) - 0x61) = 0x20 - 0x61 = 0xbf;
  //   (0xbf ^ 0x62) - 0x62 = 0xdd - 0x62 = 0x7b.
  EXPECT_EQ(Scramble("A", "ab").substr(0, 2), "7b");
}

TEST(ScrambleCredential, OnlyTheFirst32CharactersCount) {
  const char* forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  EXPECT_EQ(Scramble(forty, "key"), Scramble(std::string(forty, 32).c_str(), "key"));
  EXPECT_EQ(Scramble(forty, "key").size(), 64u);
}

TEST(SeekFile64, PositionsReadsAboveThreeAndFourGigabytes) {
  const std::string path = (std::filesystem::temp_directory_path() / "lumora_seek64.bin").string();
  int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  const off_t size = 5000000000LL;  // sparse: only the marked bytes take space
  ASSERT_EQ(ftruncate(fd, size), 0);
  ASSERT_EQ(pwrite(fd, "HI", 2, 3000000000LL), 2);
  ASSERT_EQ(pwrite(fd, "UP", 2, 4294967396LL), 2);  // 4 GiB + 100: a 32-bit position would be 100
  ASSERT_EQ(pwrite(fd, "LO", 2, 100), 2);
  close(fd);

  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char got[3] = {};
  EXPECT_EQ(SeekFile64(file, 3000000000u), 3000000000LL);
  ASSERT_EQ(std::fread(got, 1, 2, file), 2u);
  EXPECT_STREQ(got, "HI");
  EXPECT_EQ(SeekFile64(file, 4294967396ull), 4294967396LL);
  ASSERT_EQ(std::fread(got, 1, 2, file), 2u);
  EXPECT_STREQ(got, "UP");
  EXPECT_EQ(SeekFile64(file, 100), 0);
  ASSERT_EQ(std::fread(got, 1, 2, file), 2u);
  EXPECT_STREQ(got, "LO");
  std::fclose(file);
  std::filesystem::remove(path);
}
