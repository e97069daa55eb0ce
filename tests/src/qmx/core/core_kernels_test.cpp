// Every SIMD kernel set of the build and the processor against the reference kernels on random
// inputs over the whole 16-bit range and over the range of real samples: every output bit
// equal, and whole decodes of random groups equal byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "qmx/core/core_kernels.h"
#include "qmx/core/inverse_block_transform.h"

namespace {

class KernelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const DecoderCoreKernels* const* sets = nullptr;
    const int count = SimdCoreKernelSets(&sets);
    if (GetParam() >= count) GTEST_SKIP() << "this build or processor has no SIMD kernel set " << GetParam();
    simd_ = sets[GetParam()];
  }
  void TearDown() override {
    if (SimdCoreKernels()) UseCoreKernels(*SimdCoreKernels());
  }
  // Full range most of the time, samples of real pictures (-600..1200) otherwise.
  SHORT Value() {
    return static_cast<SHORT>(random_() % 3 ? static_cast<int>(random_() % 65536) - 32768
                                             : static_cast<int>(random_() % 1800) - 600);
  }
  template <size_t N>
  std::array<SHORT, N> Values() {
    std::array<SHORT, N> values;
    for (SHORT& v : values) v = Value();
    return values;
  }
  const DecoderCoreKernels& scalar_ = ScalarCoreKernels();
  const DecoderCoreKernels* simd_ = nullptr;
  std::mt19937 random_{2024};
};

}  // namespace

TEST_P(KernelTest, ChunksOfCodingModesZeroAndOne) {
  for (int i = 0; i < 40000; ++i) {
    const auto x = Values<9>();
    const auto cb = Values<5>();
    const auto cr = Values<5>();
    BYTE expected[48], got[48];
    scalar_.chunks(x.data(), cb.data(), cr.data(), expected, 1);
    simd_->chunks(x.data(), cb.data(), cr.data(), got, 1);
    ASSERT_EQ(std::memcmp(expected, got, 48), 0) << i;
  }
}

TEST_P(KernelTest, ChunksOfCodingModeTwo) {
  for (int i = 0; i < 40000; ++i) {
    const auto x = Values<10>();
    const auto detail = Values<8>();
    const auto cb = Values<5>();
    const auto cr = Values<5>();
    const SHORT step = i % 4 == 0 ? Value() : kCoreMode2Steps[random_() % kCoreStepCount][0];
    SHORT carriedScalar = Value();
    SHORT carriedSimd = carriedScalar;
    BYTE expected[48], got[48];
    scalar_.detailChunks(x.data(), detail.data(), step, &carriedScalar, cb.data(), cr.data(), expected, 1);
    simd_->detailChunks(x.data(), detail.data(), step, &carriedSimd, cb.data(), cr.data(), got, 1);
    ASSERT_EQ(std::memcmp(expected, got, 48), 0) << i;
    ASSERT_EQ(carriedScalar, carriedSimd) << i;
  }
}

// A strip's 22 full chunks in one call: each chunk's neighbours come from the next chunk's
// samples and coding mode 2 carries its predictor from chunk to chunk; nothing is written past
// the last chunk's 48 bytes.
TEST_P(KernelTest, RunsOfChunksAcrossAStrip) {
  constexpr int kRun = 22;
  for (int i = 0; i < 3000; ++i) {
    const auto x = Values<8 * kRun + 2>();
    const auto detail = Values<8 * kRun>();
    const auto cb = Values<4 * kRun + 1>();
    const auto cr = Values<4 * kRun + 1>();
    const int count = i % 4 == 0 ? 1 + static_cast<int>(random_() % kRun) : kRun;
    const SHORT step = i % 4 == 1 ? Value() : kCoreMode2Steps[random_() % kCoreStepCount][0];
    std::array<BYTE, 48 * kRun + 16> expected, got;
    expected.fill(0xA5);
    got.fill(0xA5);
    if (i % 2) {
      scalar_.chunks(x.data(), cb.data(), cr.data(), expected.data(), count);
      simd_->chunks(x.data(), cb.data(), cr.data(), got.data(), count);
    } else {
      SHORT carriedScalar = i % 8 == 0 ? 0 : Value();
      SHORT carriedSimd = carriedScalar;
      scalar_.detailChunks(x.data(), detail.data(), step, &carriedScalar, cb.data(), cr.data(), expected.data(), count);
      simd_->detailChunks(x.data(), detail.data(), step, &carriedSimd, cb.data(), cr.data(), got.data(), count);
      ASSERT_EQ(carriedScalar, carriedSimd) << i;
    }
    ASSERT_EQ(expected, got) << i << " count " << count;
  }
}

TEST_P(KernelTest, LumaSynthesisInAndOutOfPlace) {
  for (int i = 0; i < 3000; ++i) {
    const auto source = Values<768>();
    std::array<SHORT, 768> expected = source, got = source, inPlace = source;
    scalar_.synthesizeLuma(source.data(), expected.data());
    simd_->synthesizeLuma(source.data(), got.data());
    simd_->synthesizeLuma(inPlace.data(), inPlace.data());
    ASSERT_EQ(expected, got) << i;
    ASSERT_EQ(expected, inPlace) << i;
  }
}

// The whole block transform of a quarter: factors of shifts (2^0..2^15) or of any value (the
// products wrap), any level offset, both coarsest steps, each component; the result into rows
// apart from the quarter and into the quarter itself.
TEST_P(KernelTest, BlockTransforms) {
  for (int i = 0; i < 40000; ++i) {
    const int component = static_cast<int>(random_() % 3);
    const int width = component == 0 ? 16 : 8;
    const bool halving = i % 2 == 0;
    const auto quarter = Values<128>();
    std::array<std::array<SHORT, 4>, 4> factors;
    for (auto& region : factors)
      for (SHORT& f : region) f = i % 3 ? Value() : static_cast<SHORT>(1 << (random_() % 16));
    const SHORT* pointers[4] = {factors[0].data(), factors[1].data(), factors[2].data(), factors[3].data()};
    const SHORT offset = i % 3 == 0 ? Value() : static_cast<SHORT>(std::array<int, 3>{0, 2048, 8192}[i % 3]);
    // Rows 40 values apart in a larger plane, as in the field planes; the rest must stay as it was.
    std::array<SHORT, 8 * 40> expected, got;
    expected.fill(0x5A5A);
    got.fill(0x5A5A);
    SHORT* expectedRows[8];
    SHORT* gotRows[8];
    for (int r = 0; r < 8; ++r) {
      expectedRows[r] = expected.data() + 40 * r;
      gotRows[r] = got.data() + 40 * r;
    }
    scalar_.blockTransform(component, quarter.data(), pointers, offset, halving, expectedRows);
    simd_->blockTransform(component, quarter.data(), pointers, offset, halving, gotRows);
    ASSERT_EQ(expected, got) << i;
    std::array<SHORT, 128> inPlace = quarter;
    SHORT* ownRows[8];
    for (int r = 0; r < 8; ++r) ownRows[r] = inPlace.data() + width * r;
    simd_->blockTransform(component, inPlace.data(), pointers, offset, halving, ownRows);
    for (int r = 0; r < 8; ++r)
      ASSERT_EQ(std::memcmp(ownRows[r], expectedRows[r], width * sizeof(SHORT)), 0) << i << " in place, row " << r;
  }
}

// A unit's four quarters in one call (the AVX2 set takes two a step): each quarter with its own
// factors, into rows of four planes; nothing else of the planes changes.
TEST_P(KernelTest, UnitTransforms) {
  for (int i = 0; i < 10000; ++i) {
    const int component = static_cast<int>(random_() % 3);
    const bool halving = i % 2 == 0;
    const auto block = Values<512>();
    std::array<std::array<std::array<SHORT, 4>, 4>, 4> factors;
    const SHORT* pointers[4][4];
    for (int q = 0; q < 4; ++q) {
      for (int region = 0; region < 4; ++region) {
        for (SHORT& f : factors[q][region]) f = i % 3 ? Value() : static_cast<SHORT>(1 << (random_() % 16));
        pointers[q][region] = factors[q][region].data();
      }
    }
    const SHORT offset = i % 3 == 0 ? Value() : static_cast<SHORT>(std::array<int, 3>{0, 2048, 8192}[i % 3]);
    std::array<SHORT, 4 * 8 * 40> expected, got;
    expected.fill(0x5A5A);
    got.fill(0x5A5A);
    SHORT* expectedRows[4][8];
    SHORT* gotRows[4][8];
    for (int q = 0; q < 4; ++q) {
      for (int r = 0; r < 8; ++r) {
        expectedRows[q][r] = expected.data() + 320 * q + 40 * r;
        gotRows[q][r] = got.data() + 320 * q + 40 * r;
      }
    }
    scalar_.unitTransform(component, block.data(), pointers, offset, halving, expectedRows);
    simd_->unitTransform(component, block.data(), pointers, offset, halving, gotRows);
    ASSERT_EQ(expected, got) << i;
  }
}

TEST_P(KernelTest, TemporalTransforms) {
  for (int i = 0; i < 5000; ++i) {
    const auto block = Values<512>();
    const CoreTemporalTransform transform = static_cast<CoreTemporalTransform>(i % 3);
    const int values = i % 2 ? 128 : 64;
    std::array<SHORT, 512> expected = block, got = block;
    scalar_.temporal(transform, expected.data(), values, values);
    simd_->temporal(transform, got.data(), values, values);
    ASSERT_EQ(expected, got) << i;
  }
}

TEST_P(KernelTest, WholeDecodesOfRandomGroupsAreEqual) {
  std::mt19937 random(77);
  TestBitmaps scalarBitmaps;
  TestBitmaps simdBitmaps;
  int compared = 0;
  for (int round = 0; round < 12; ++round) {
    const std::vector<BYTE> group = RandomGroup(random);
    const int selector = static_cast<int>(random() % 4);
    const int scale = static_cast<int>(random() % 2);
    const int sizeIndex = static_cast<int>(random() % 8);
    const int nativeSize = static_cast<int>(random() % 2);
    UseCoreKernels(scalar_);
    const int expected = Decode(group, scalarBitmaps, selector, scale, sizeIndex, nativeSize).count;
    UseCoreKernels(*simd_);
    ASSERT_EQ(Decode(group, simdBitmaps, selector, scale, sizeIndex, nativeSize).count, expected) << round;
    for (int i = 0; i < expected; ++i)
      ASSERT_EQ(std::memcmp(scalarBitmaps[i], simdBitmaps[i], kDecoderCoreBitmapBytes), 0) << round << " bitmap " << i;
    compared += expected > 0;
  }
  EXPECT_GE(compared, 4);
}

// Set 0 is SSE2, then SSSE3 and AVX2 where the processor has them.
INSTANTIATE_TEST_SUITE_P(Sets, KernelTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           const DecoderCoreKernels* const* sets = nullptr;
                           const int count = SimdCoreKernelSets(&sets);
                           return info.param < count ? std::string(sets[info.param]->name)
                                                     : "absent" + std::to_string(info.param);
                         });
