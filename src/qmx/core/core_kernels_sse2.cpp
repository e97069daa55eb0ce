// The kernels over SSE2 lanes of eight signed 16-bit values: paddsw/psubsw are the saturating
// sums and differences, paddw/psubw the wrapping ones, pmullw keeps a product's low 16 bits,
// psraw is the arithmetic shift, psubusw the unsigned difference that stops at 0 and packuswb
// the clamp to 0..255: each step maps onto one instruction of the reference's arithmetic.
#include "qmx/core/core_kernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "qmx/core/inverse_block_transform.h"

namespace {

inline __m128i Load(const SHORT* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load4(const SHORT* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void Store(SHORT* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// y = (Y - 16) * 74; B = (y + cb * 129) >> 6; G = (y - (cr * 52 + cb * 25)) >> 6;
// R = (y + cr * 102) >> 6; clamped. Eight pixels per register half.
void ConvertPixels(__m128i yLow, __m128i yHigh, __m128i cb, __m128i cr, BYTE* bgr) {
  const __m128i u[2] = {_mm_unpacklo_epi16(cb, cb), _mm_unpackhi_epi16(cb, cb)};
  const __m128i v[2] = {_mm_unpacklo_epi16(cr, cr), _mm_unpackhi_epi16(cr, cr)};
  const __m128i luma[2] = {yLow, yHigh};
  __m128i blue[2], green[2], red[2];
  for (int half = 0; half < 2; ++half) {
    const __m128i y = _mm_mullo_epi16(_mm_subs_epi16(luma[half], _mm_set1_epi16(16)), _mm_set1_epi16(74));
    const __m128i cu = _mm_subs_epi16(u[half], _mm_set1_epi16(128));
    const __m128i cv = _mm_subs_epi16(v[half], _mm_set1_epi16(128));
    blue[half] = _mm_srai_epi16(_mm_adds_epi16(y, _mm_mullo_epi16(cu, _mm_set1_epi16(129))), 6);
    green[half] = _mm_srai_epi16(
        _mm_subs_epi16(y, _mm_adds_epi16(_mm_mullo_epi16(cv, _mm_set1_epi16(52)), _mm_mullo_epi16(cu, _mm_set1_epi16(25)))),
        6);
    red[half] = _mm_srai_epi16(_mm_adds_epi16(y, _mm_mullo_epi16(cv, _mm_set1_epi16(102))), 6);
  }
  // Bytes of each colour, then pixels as 32-bit words blue, green, red, 0, then pairs of
  // pixels as 6 bytes.
  const __m128i b = _mm_packus_epi16(blue[0], blue[1]);
  const __m128i g = _mm_packus_epi16(green[0], green[1]);
  const __m128i r = _mm_packus_epi16(red[0], red[1]);
  const __m128i zero = _mm_setzero_si128();
  const __m128i blueGreen[2] = {_mm_unpacklo_epi8(b, g), _mm_unpackhi_epi8(b, g)};
  const __m128i redZero[2] = {_mm_unpacklo_epi8(r, zero), _mm_unpackhi_epi8(r, zero)};
  const __m128i words[4] = {_mm_unpacklo_epi16(blueGreen[0], redZero[0]), _mm_unpackhi_epi16(blueGreen[0], redZero[0]),
                            _mm_unpacklo_epi16(blueGreen[1], redZero[1]), _mm_unpackhi_epi16(blueGreen[1], redZero[1])};
  uint64_t pairs[8];
  for (int w = 0; w < 4; ++w) {
    const uint64_t halves[2] = {static_cast<uint64_t>(_mm_cvtsi128_si64(words[w])),
                                static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(words[w], 8)))};
    for (int h = 0; h < 2; ++h) pairs[2 * w + h] = (halves[h] & 0xFFFFFF) | ((halves[h] >> 8) & 0xFFFFFF000000ull);
  }
  // Four pairs (24 bytes) make three 64-bit words.
  for (int q = 0; q < 2; ++q) {
    const uint64_t* p = pairs + 4 * q;
    const uint64_t out[3] = {p[0] | (p[1] << 48), (p[1] >> 16) | (p[2] << 32), (p[2] >> 32) | (p[3] << 16)};
    std::memcpy(bgr + 24 * q, out, 24);
  }
}

// C[2m] = c >> 1 (logical when `unsignedHalves`), C[2m+1] = (c + c') >> 2.
__m128i UpsampleChroma(const SHORT* c, bool unsignedHalves) {
  const __m128i here = Load4(c);
  const __m128i next = Load4(c + 1);
  const __m128i even = unsignedHalves ? _mm_srli_epi16(here, 1) : _mm_srai_epi16(here, 1);
  const __m128i odd = _mm_srai_epi16(_mm_adds_epi16(here, next), 2);
  return _mm_unpacklo_epi16(even, odd);
}

void Chunk(const SHORT* x, const SHORT* cb, const SHORT* cr, BYTE* bgr) {
  const __m128i here = Load(x);
  const __m128i next = Load(x + 1);
  const __m128i even = _mm_srai_epi16(here, 1);
  const __m128i odd = _mm_srai_epi16(_mm_adds_epi16(here, next), 2);
  ConvertPixels(_mm_unpacklo_epi16(even, odd), _mm_unpackhi_epi16(even, odd), UpsampleChroma(cb, false),
                UpsampleChroma(cr, false), bgr);
}

SHORT UnsignedDifference(SHORT a, SHORT b) {
  const WORD ua = static_cast<WORD>(a);
  const WORD ub = static_cast<WORD>(b);
  return ua > ub ? static_cast<SHORT>(static_cast<WORD>(ua - ub)) : 0;
}

void DetailChunk(const SHORT* x, const SHORT* detail, SHORT step, SHORT* carried, const SHORT* cb, const SHORT* cr,
                 BYTE* bgr) {
  const __m128i here = Load(x);
  const __m128i next = Load(x + 1);
  // The left neighbours x[m-1], m = 1..7, without reading x[-1]: lane 0 takes the carried value.
  const __m128i previous = _mm_slli_si128(here, 2);
  __m128i predictor = _mm_subs_epu16(previous, next);
  predictor = _mm_insert_epi16(predictor, static_cast<WORD>(*carried), 0);
  *carried = UnsignedDifference(x[7], x[9]);
  const __m128i h = _mm_adds_epi16(_mm_mullo_epi16(Load(detail), _mm_set1_epi16(step)), _mm_srai_epi16(predictor, 3));
  const __m128i even = _mm_srai_epi16(_mm_adds_epi16(here, h), 1);
  const __m128i odd = _mm_srai_epi16(_mm_subs_epi16(here, h), 1);
  ConvertPixels(_mm_unpacklo_epi16(even, odd), _mm_unpackhi_epi16(even, odd), UpsampleChroma(cb, true),
                UpsampleChroma(cr, true), bgr);
}

// Unit u holds the low band a[8u..8u+7] at samples 16u.. and the high band b[8u..8u+7] at
// 16u + 8..; the even outputs x[2j] of all 193 j first, then the odd ones unit by unit, so that
// the line may be written in place.
void SynthesizeLuma(const SHORT* source, SHORT* destination) {
  alignas(16) SHORT even[208];
  __m128i previousHigh = _mm_setzero_si128();
  for (int unit = 0; unit < 24; ++unit) {
    const __m128i low = Load(source + 16 * unit);
    const __m128i high = Load(source + 16 * unit + 8);
    // b[j-1]: the high band moved up one lane, lane 0 from the previous unit's lane 7.
    const __m128i shifted = _mm_or_si128(_mm_slli_si128(high, 2), _mm_srli_si128(previousHigh, 14));
    __m128i update = _mm_srai_epi16(_mm_adds_epi16(high, shifted), 1);
    if (unit == 0) {
      // For j = 0..3 the update is b[j] alone.
      const __m128i firstFour = _mm_set_epi16(0, 0, 0, 0, -1, -1, -1, -1);
      update = _mm_or_si128(_mm_and_si128(firstFour, high), _mm_andnot_si128(firstFour, update));
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(even + 8 * unit), _mm_srai_epi16(_mm_subs_epi16(low, update), 1));
    previousHigh = high;
  }
  {
    // j = 192 from the samples after the line: only x[384], the right neighbour of x[382].
    const SHORT low = source[384];
    const SHORT high = source[392];
    const int sum = high + source[16 * 23 + 15];
    const SHORT update = static_cast<SHORT>((sum < -32768 ? -32768 : sum > 32767 ? 32767 : sum) >> 1);
    const int difference = low - update;
    even[192] = static_cast<SHORT>((difference < -32768 ? -32768 : difference > 32767 ? 32767 : difference) >> 1);
  }
  for (int unit = 0; unit < 24; ++unit) {
    const __m128i high = Load(source + 16 * unit + 8);
    const __m128i here = _mm_load_si128(reinterpret_cast<const __m128i*>(even + 8 * unit));
    const __m128i next = Load(even + 8 * unit + 1);
    const __m128i odd = _mm_adds_epi16(high, _mm_srai_epi16(_mm_adds_epi16(here, next), 1));
    Store(destination + 16 * unit, _mm_unpacklo_epi16(here, odd));
    Store(destination + 16 * unit + 8, _mm_unpackhi_epi16(here, odd));
  }
}

// One register of eight factors for columns c..c+7 of a region: positions c mod 4 twice.
__m128i Factors(const SHORT* factors) { return _mm_unpacklo_epi64(Load4(factors), Load4(factors)); }

void Dequantise(int component, SHORT* quarter, const SHORT* const factors[4]) {
  const int width = CoreQuarterWidth(component);
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < width; column += 8) {
      const int region = (column >= 8 ? 2 : 0) + (row >= 4 ? 1 : 0);
      SHORT* values = quarter + row * width + column;
      Store(values, _mm_mullo_epi16(Load(values), Factors(factors[region])));
    }
  }
}

// The vertical step with the low band halved over eight columns at once: rows[0..n-1] low,
// rows[n..2n-1] high, results E0, O0, E1, O1, ...
void VerticalHalved(SHORT* first, int width, int n) {
  __m128i low[4], high[4], even[4];
  for (int k = 0; k < n; ++k) {
    low[k] = Load(first + k * width);
    high[k] = Load(first + (n + k) * width);
  }
  even[0] = _mm_srai_epi16(_mm_subs_epi16(low[0], high[0]), 1);
  for (int k = 1; k < n; ++k)
    even[k] = _mm_srai_epi16(_mm_subs_epi16(low[k], _mm_srai_epi16(_mm_adds_epi16(high[k - 1], high[k]), 1)), 1);
  for (int k = 0; k < n; ++k) {
    const __m128i odd = k < n - 1 ? _mm_adds_epi16(high[k], _mm_srai_epi16(_mm_adds_epi16(even[k], even[k + 1]), 1))
                                  : _mm_adds_epi16(high[k], even[k]);
    Store(first + 2 * k * width, even[k]);
    Store(first + (2 * k + 1) * width, odd);
  }
}

void VerticalSteps(int component, SHORT* quarter) {
  const int width = CoreQuarterWidth(component);
  VerticalHalved(quarter, width, 2);
  VerticalHalved(quarter, width, 4);
  if (component == kCoreLuma) VerticalHalved(quarter + 8, width, 4);
}

void Temporal(CoreTemporalTransform transform, SHORT* blockBuffer, int values, int pitch) {
  if (transform == CoreTemporalTransform::kNone) return;
  for (int i = 0; i < values; i += 8) {
    SHORT* q[4] = {blockBuffer + i, blockBuffer + pitch + i, blockBuffer + 2 * pitch + i, blockBuffer + 3 * pitch + i};
    const __m128i q0 = Load(q[0]), q1 = Load(q[1]), q2 = Load(q[2]), q3 = Load(q[3]);
    const __m128i a = _mm_adds_epi16(q0, q1);
    const __m128i b = _mm_sub_epi16(q0, q1);
    const __m128i c = _mm_adds_epi16(q2, q3);
    const __m128i d = _mm_sub_epi16(q2, q3);
    if (transform == CoreTemporalTransform::kPairwise) {
      Store(q[0], a), Store(q[1], b), Store(q[2], c), Store(q[3], d);
    } else {
      Store(q[0], _mm_adds_epi16(a, c)), Store(q[1], _mm_sub_epi16(a, c));
      Store(q[2], _mm_adds_epi16(b, d)), Store(q[3], _mm_sub_epi16(b, d));
    }
  }
}

constexpr DecoderCoreKernels kSse2 = {"sse2", Chunk, DetailChunk, SynthesizeLuma, Dequantise, VerticalSteps, Temporal};

}  // namespace

const DecoderCoreKernels* SimdCoreKernels() { return &kSse2; }

#else

const DecoderCoreKernels* SimdCoreKernels() { return nullptr; }

#endif
