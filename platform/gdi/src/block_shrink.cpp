#include "block_shrink.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace lumora::gdi {
namespace {

// Blocks up to 256 pixels sum in 16 bits, the rest (up to 65535) in 32. Each divides by a
// reciprocal, sum * m >> shift with m = floor(2^shift / n) + 1: that exceeds sum / n by less
// than sum * n / 2^shift / n, and sum * n < 2^shift keeps that below the 1 / n that separates
// sum / n from the next whole number, so the quotient is exact. With sum < 256 * n the
// condition is n <= 256 for a shift of 24 (the product then fits 32 bits) and n <= 65535 for a
// shift of 40 (the product fits 64 bits).
constexpr int64_t kMaxBlockPixels = 65535;
constexpr uint32_t kMaxNarrowBlockPixels = 256;

template <typename Sum>
struct Arithmetic;
template <>
struct Arithmetic<uint16_t> {
  using Product = uint32_t;
  static constexpr int kShift = 24;
};
template <>
struct Arithmetic<uint32_t> {
  using Product = uint64_t;
  static constexpr int kShift = 40;
};

// The source rows of target row y summed per byte into `columns`: a plain vertical add the
// compiler vectorises.
template <int kBytes, typename Sum>
void SumRows(const Image& src, int y, int fy, Sum* columns) {
  const int rowBytes = src.width * kBytes;
  const uint8_t* first = src.Row(y * fy);
  for (int i = 0; i < rowBytes; ++i) columns[i] = first[i];
  for (int j = 1; j < fy; ++j) {
    const uint8_t* row = src.Row(y * fy + j);
    for (int i = 0; i < rowBytes; ++i) columns[i] = static_cast<Sum>(columns[i] + row[i]);
  }
}

template <typename Sum>
struct Divisor {
  using Product = typename Arithmetic<Sum>::Product;
  explicit Divisor(uint32_t pixels)
      : half(pixels / 2),
        reciprocal(static_cast<Product>((uint64_t{1} << Arithmetic<Sum>::kShift) / pixels + 1)) {}
  // The mean of a block from the sum of its bytes, rounded to nearest.
  uint8_t Mean(Product sum) const {
    return static_cast<uint8_t>(((sum + half) * reciprocal) >> Arithmetic<Sum>::kShift);
  }
  Product half;
  Product reciprocal;
};

// Any horizontal factor: each block's columns summed and divided.
template <int kBytes, typename Sum>
void Shrink(const Image& src, const Image& dst, int fx, int fy, Sum* columns) {
  const Divisor<Sum> divisor(static_cast<uint32_t>(fx) * static_cast<uint32_t>(fy));
  for (int y = 0; y < dst.height; ++y) {
    SumRows<kBytes>(src, y, fy, columns);
    uint8_t* out = dst.Row(y);
    for (int x = 0; x < dst.width; ++x) {
      const Sum* block = columns + static_cast<ptrdiff_t>(x) * fx * kBytes;
      for (int c = 0; c < kBytes; ++c) {
        typename Divisor<Sum>::Product sum = 0;
        for (int k = 0; k < fx; ++k) sum += block[k * kBytes + c];
        out[x * kBytes + c] = divisor.Mean(sum);
      }
    }
  }
}

// 2:1 across, the common case: the mean of every byte with the one a pixel further on, at
// every position of the row (a shifted add the compiler vectorises; in 16 bits and a shift
// when the block is 2 x 2^k), then the first pixel of every pair kept.
template <int kBytes, typename Sum>
void ShrinkHalfAcross(const Image& src, const Image& dst, int fy, Sum* columns, uint8_t* means) {
  const uint32_t pixels = 2 * static_cast<uint32_t>(fy);
  const Divisor<Sum> divisor(pixels);
  const bool powerOfTwo = (pixels & (pixels - 1)) == 0;
  int shift = 0;
  while ((1u << shift) < pixels) ++shift;
  const Sum half = static_cast<Sum>(pixels / 2);
  const int span = (src.width - 1) * kBytes;
  for (int y = 0; y < dst.height; ++y) {
    SumRows<kBytes>(src, y, fy, columns);
    if (powerOfTwo) {
      for (int i = 0; i < span; ++i) {
        means[i] = static_cast<uint8_t>(static_cast<Sum>(columns[i] + columns[i + kBytes] + half) >> shift);
      }
    } else {
      for (int i = 0; i < span; ++i) means[i] = divisor.Mean(columns[i] + columns[i + kBytes]);
    }
    // Four bytes a pixel, for three-byte pixels the next one's write covering the fourth but
    // at the last; `means` has room for it.
    uint8_t* out = dst.Row(y);
    const int last = dst.width - 1;
    for (int x = 0; x < last; ++x) memcpy(out + x * kBytes, means + 2 * x * kBytes, 4);
    memcpy(out + last * kBytes, means + 2 * last * kBytes, kBytes);
  }
}

template <int kBytes, typename Sum>
void ShrinkRows(const Image& src, const Image& dst, int fx, int fy) {
  // Per thread: GDI is drawn from several threads, each with its own contexts.
  thread_local std::vector<Sum> columns;
  thread_local std::vector<uint8_t> means;
  const size_t rowBytes = static_cast<size_t>(src.width) * kBytes;
  columns.resize(rowBytes);
  if (fx == 2) {
    means.resize(rowBytes);
    ShrinkHalfAcross<kBytes>(src, dst, fy, columns.data(), means.data());
  } else {
    Shrink<kBytes>(src, dst, fx, fy, columns.data());
  }
}

template <int kBytes>
void ShrinkPixels(const Image& src, const Image& dst, int fx, int fy) {
  if (static_cast<uint32_t>(fx * fy) <= kMaxNarrowBlockPixels) {
    ShrinkRows<kBytes, uint16_t>(src, dst, fx, fy);
  } else {
    ShrinkRows<kBytes, uint32_t>(src, dst, fx, fy);
  }
}

}  // namespace

bool ShrinkByWholeFactors(const Image& src, const Image& dst) {
  const bool packed = src.format == AV_PIX_FMT_BGR24 || src.format == AV_PIX_FMT_BGR0;
  if (!packed || dst.format != src.format || src.palette != nullptr) return false;
  if (dst.width <= 0 || dst.height <= 0 || src.width % dst.width != 0 || src.height % dst.height != 0) return false;
  const int fx = src.width / dst.width;
  const int fy = src.height / dst.height;
  const int64_t blockPixels = static_cast<int64_t>(fx) * fy;
  if (blockPixels == 1 || blockPixels > kMaxBlockPixels) return false;
  if (src.format == AV_PIX_FMT_BGR24) {
    ShrinkPixels<3>(src, dst, fx, fy);
  } else {
    ShrinkPixels<4>(src, dst, fx, fy);
  }
  return true;
}

}  // namespace lumora::gdi
