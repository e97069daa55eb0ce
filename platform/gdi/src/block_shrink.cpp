#include "block_shrink.h"

#include <cstdint>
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

// Each target row: the source rows of its blocks summed per byte into `columns` (a plain
// vertical add the compiler vectorises), then each block's columns summed and divided. kFx is
// the horizontal factor when fixed at compile time (the common 2:1), else 0.
template <int kBytes, typename Sum, int kFx>
void Shrink(const Image& src, const Image& dst, int fx, int fy, Sum* columns) {
  using Product = typename Arithmetic<Sum>::Product;
  constexpr int kShift = Arithmetic<Sum>::kShift;
  if constexpr (kFx != 0) fx = kFx;
  const int rowBytes = src.width * kBytes;
  const uint32_t pixels = static_cast<uint32_t>(fx) * static_cast<uint32_t>(fy);
  const uint32_t half = pixels / 2;
  const Product reciprocal = static_cast<Product>((uint64_t{1} << kShift) / pixels + 1);
  for (int y = 0; y < dst.height; ++y) {
    const uint8_t* first = src.Row(y * fy);
    for (int i = 0; i < rowBytes; ++i) columns[i] = first[i];
    for (int j = 1; j < fy; ++j) {
      const uint8_t* row = src.Row(y * fy + j);
      for (int i = 0; i < rowBytes; ++i) columns[i] = static_cast<Sum>(columns[i] + row[i]);
    }
    uint8_t* out = dst.Row(y);
    for (int x = 0; x < dst.width; ++x) {
      const Sum* block = columns + static_cast<ptrdiff_t>(x) * fx * kBytes;
      for (int c = 0; c < kBytes; ++c) {
        Product sum = half;
        for (int k = 0; k < fx; ++k) sum += block[k * kBytes + c];
        out[x * kBytes + c] = static_cast<uint8_t>((sum * reciprocal) >> kShift);
      }
    }
  }
}

template <int kBytes, typename Sum>
void ShrinkRows(const Image& src, const Image& dst, int fx, int fy) {
  // Per thread: GDI is drawn from several threads, each with its own contexts.
  thread_local std::vector<Sum> columns;
  columns.resize(static_cast<size_t>(src.width) * kBytes);
  if (fx == 2) {
    Shrink<kBytes, Sum, 2>(src, dst, fx, fy, columns.data());
  } else {
    Shrink<kBytes, Sum, 0>(src, dst, fx, fy, columns.data());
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
