// The kernels over SSE2 lanes of eight signed 16-bit values: paddsw/psubsw are the saturating
// sums and differences, paddw/psubw the wrapping ones, pmullw keeps a product's low 16 bits,
// psraw is the arithmetic shift, psubusw the unsigned difference that stops at 0 and packuswb
// the clamp to 0..255: each step maps onto one instruction of the reference's arithmetic.
#include "qmx/core/core_kernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>
#include <immintrin.h>  // the SSSE3 and AVX2 kernels, used only where the processor has them

#include <cstdint>
#include <cstring>

#include "qmx/core/block_lifting_lanes.h"
#include "qmx/core/core_kernels_avx2.h"
#include "qmx/core/inverse_block_transform.h"

namespace {

inline __m128i Load(const SHORT* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load4(const SHORT* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void Store(SHORT* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The bytes of 16 pixels, one register per colour.
struct PixelBytes {
  __m128i blue, green, red;
};

// The chroma's share of each colour for the eight chroma values of a chunk (pixels 2m and
// 2m + 1 share value m): cb * 129, cr * 52 + cb * 25 and cr * 102, with cb, cr less 128.
struct ChromaTerms {
  __m128i blue, green, red;
};

inline ChromaTerms ChromaTermsOf(__m128i cb, __m128i cr) {
  const __m128i cu = _mm_subs_epi16(cb, _mm_set1_epi16(128));
  const __m128i cv = _mm_subs_epi16(cr, _mm_set1_epi16(128));
  return ChromaTerms{_mm_mullo_epi16(cu, _mm_set1_epi16(129)),
                     _mm_adds_epi16(_mm_mullo_epi16(cv, _mm_set1_epi16(52)), _mm_mullo_epi16(cu, _mm_set1_epi16(25))),
                     _mm_mullo_epi16(cv, _mm_set1_epi16(102))};
}

// y = (Y - 16) * 74; B = (y + cb * 129) >> 6; G = (y - (cr * 52 + cb * 25)) >> 6;
// R = (y + cr * 102) >> 6; clamped. Eight pixels per register half.
inline PixelBytes ConvertToBytes(__m128i yLow, __m128i yHigh, __m128i cb, __m128i cr) {
  const ChromaTerms terms = ChromaTermsOf(cb, cr);
  const __m128i luma[2] = {yLow, yHigh};
  __m128i blue[2], green[2], red[2];
  for (int half = 0; half < 2; ++half) {
    auto spread = [half](__m128i t) { return half == 0 ? _mm_unpacklo_epi16(t, t) : _mm_unpackhi_epi16(t, t); };
    const __m128i y = _mm_mullo_epi16(_mm_subs_epi16(luma[half], _mm_set1_epi16(16)), _mm_set1_epi16(74));
    blue[half] = _mm_srai_epi16(_mm_adds_epi16(y, spread(terms.blue)), 6);
    green[half] = _mm_srai_epi16(_mm_subs_epi16(y, spread(terms.green)), 6);
    red[half] = _mm_srai_epi16(_mm_adds_epi16(y, spread(terms.red)), 6);
  }
  return PixelBytes{_mm_packus_epi16(blue[0], blue[1]), _mm_packus_epi16(green[0], green[1]),
                    _mm_packus_epi16(red[0], red[1])};
}

// Pixels as 32-bit words blue, green, red, 0, then pairs of pixels as 6 bytes, four pairs (24
// bytes) in three 64-bit words.
void InterleaveSse2(const PixelBytes& p, BYTE* bgr) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i blueGreen[2] = {_mm_unpacklo_epi8(p.blue, p.green), _mm_unpackhi_epi8(p.blue, p.green)};
  const __m128i redZero[2] = {_mm_unpacklo_epi8(p.red, zero), _mm_unpackhi_epi8(p.red, zero)};
  const __m128i words[4] = {_mm_unpacklo_epi16(blueGreen[0], redZero[0]), _mm_unpackhi_epi16(blueGreen[0], redZero[0]),
                            _mm_unpacklo_epi16(blueGreen[1], redZero[1]), _mm_unpackhi_epi16(blueGreen[1], redZero[1])};
  uint64_t pairs[8];
  for (int w = 0; w < 4; ++w) {
    const uint64_t halves[2] = {static_cast<uint64_t>(_mm_cvtsi128_si64(words[w])),
                                static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(words[w], 8)))};
    for (int h = 0; h < 2; ++h) pairs[2 * w + h] = (halves[h] & 0xFFFFFF) | ((halves[h] >> 8) & 0xFFFFFF000000ull);
  }
  for (int q = 0; q < 2; ++q) {
    const uint64_t* pair = pairs + 4 * q;
    const uint64_t out[3] = {pair[0] | (pair[1] << 48), (pair[1] >> 16) | (pair[2] << 32), (pair[2] >> 32) | (pair[3] << 16)};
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

// The luma of a chunk's 16 pixels, even pixels x[m] >> 1 and odd ones (x[m] + x[m+1]) >> 2.
struct ChunkLuma {
  __m128i even, odd;
};

inline ChunkLuma InterpolatedLuma(const SHORT* x) {
  const __m128i here = Load(x);
  const __m128i next = Load(x + 1);
  return ChunkLuma{_mm_srai_epi16(here, 1), _mm_srai_epi16(_mm_adds_epi16(here, next), 2)};
}

inline PixelBytes ChunkBytes(const SHORT* x, const SHORT* cb, const SHORT* cr) {
  const ChunkLuma luma = InterpolatedLuma(x);
  return ConvertToBytes(_mm_unpacklo_epi16(luma.even, luma.odd), _mm_unpackhi_epi16(luma.even, luma.odd),
                        UpsampleChroma(cb, false), UpsampleChroma(cr, false));
}

void Chunks(const SHORT* x, const SHORT* cb, const SHORT* cr, BYTE* bgr, int count) {
  for (int k = 0; k < count; ++k) InterleaveSse2(ChunkBytes(x + 8 * k, cb + 4 * k, cr + 4 * k), bgr + 48 * k);
}

SHORT UnsignedDifference(SHORT a, SHORT b) {
  const WORD ua = static_cast<WORD>(a);
  const WORD ub = static_cast<WORD>(b);
  return ua > ub ? static_cast<SHORT>(static_cast<WORD>(ua - ub)) : 0;
}

// The luma of a coding-mode-2 chunk: x + H and x - H, halved, with H = D * step + (P >> 3).
inline ChunkLuma DetailLuma(const SHORT* x, const SHORT* detail, SHORT step, SHORT* carried) {
  const __m128i here = Load(x);
  const __m128i next = Load(x + 1);
  // The left neighbours x[m-1], m = 1..7, without reading x[-1]: lane 0 takes the carried value.
  const __m128i previous = _mm_slli_si128(here, 2);
  __m128i predictor = _mm_subs_epu16(previous, next);
  predictor = _mm_insert_epi16(predictor, static_cast<WORD>(*carried), 0);
  *carried = UnsignedDifference(x[7], x[9]);
  const __m128i h = _mm_adds_epi16(_mm_mullo_epi16(Load(detail), _mm_set1_epi16(step)), _mm_srai_epi16(predictor, 3));
  return ChunkLuma{_mm_srai_epi16(_mm_adds_epi16(here, h), 1), _mm_srai_epi16(_mm_subs_epi16(here, h), 1)};
}

inline PixelBytes DetailChunkBytes(const SHORT* x, const SHORT* detail, SHORT step, SHORT* carried, const SHORT* cb,
                                   const SHORT* cr) {
  const ChunkLuma luma = DetailLuma(x, detail, step, carried);
  return ConvertToBytes(_mm_unpacklo_epi16(luma.even, luma.odd), _mm_unpackhi_epi16(luma.even, luma.odd),
                        UpsampleChroma(cb, true), UpsampleChroma(cr, true));
}

void DetailChunks(const SHORT* x, const SHORT* detail, SHORT step, SHORT* carried, const SHORT* cb, const SHORT* cr,
                  BYTE* bgr, int count) {
  for (int k = 0; k < count; ++k)
    InterleaveSse2(DetailChunkBytes(x + 8 * k, detail + 8 * k, step, carried, cb + 4 * k, cr + 4 * k), bgr + 48 * k);
}

// With SSSE3 the 48 bytes of 16 pixels come from three byte shuffles of each colour.
struct InterleaveMasks {
  alignas(16) signed char masks[3][3][16];  // [output register][colour][byte]
  constexpr InterleaveMasks() : masks() {
    for (int k = 0; k < 48; ++k) {
      for (int colour = 0; colour < 3; ++colour) masks[k / 16][colour][k % 16] = k % 3 == colour ? k / 3 : -128;
    }
  }
};
constexpr InterleaveMasks kInterleave;

// The same masks twice, once per 128-bit lane, for the AVX2 kernels' two chunks a step.
struct InterleavePairMasks {
  alignas(32) signed char masks[3][3][32];
  constexpr InterleavePairMasks() : masks() {
    for (int o = 0; o < 3; ++o)
      for (int colour = 0; colour < 3; ++colour)
        for (int i = 0; i < 32; ++i) masks[o][colour][i] = kInterleave.masks[o][colour][i % 16];
  }
};
constexpr InterleavePairMasks kInterleavePairs;

__attribute__((target("ssse3"))) inline void InterleaveSsse3(const PixelBytes& p, BYTE* bgr) {
  const __m128i colours[3] = {p.blue, p.green, p.red};
  for (int out = 0; out < 3; ++out) {
    __m128i bytes = _mm_setzero_si128();
    for (int colour = 0; colour < 3; ++colour) {
      const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.masks[out][colour]));
      bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(colours[colour], mask));
    }
    Store(reinterpret_cast<SHORT*>(bgr + 16 * out), bytes);
  }
}

__attribute__((target("ssse3"))) void ChunksSsse3(const SHORT* x, const SHORT* cb, const SHORT* cr, BYTE* bgr,
                                                  int count) {
  for (int k = 0; k < count; ++k) InterleaveSsse3(ChunkBytes(x + 8 * k, cb + 4 * k, cr + 4 * k), bgr + 48 * k);
}

__attribute__((target("ssse3"))) void DetailChunksSsse3(const SHORT* x, const SHORT* detail, SHORT step,
                                                        SHORT* carried, const SHORT* cb, const SHORT* cr, BYTE* bgr,
                                                        int count) {
  for (int k = 0; k < count; ++k)
    InterleaveSsse3(DetailChunkBytes(x + 8 * k, detail + 8 * k, step, carried, cb + 4 * k, cr + 4 * k), bgr + 48 * k);
}

// With AVX2 the 16 pixels of a chunk take one register per step; the chroma shares are formed
// for the chunk's eight chroma values and spread to their pixel pairs. Each 128-bit lane then
// holds eight pixels, whose 24 bytes two byte shuffles of each lane put in place.
struct LaneMasks {
  alignas(32) signed char masks[4][32];  // first 16 bytes from blue-green, from red; last 8 likewise
  constexpr LaneMasks() : masks() {
    for (int lane = 0; lane < 2; ++lane) {
      for (int i = 0; i < 16; ++i) {
        for (int part = 0; part < 2; ++part) {
          const int k = 16 * part + i;  // output byte of the lane's 24
          const int pixel = k / 3, colour = k % 3;
          const bool inside = k < 24;
          masks[2 * part][16 * lane + i] = static_cast<signed char>(
              inside && colour == 0 ? pixel : inside && colour == 1 ? 8 + pixel : -128);
          masks[2 * part + 1][16 * lane + i] = static_cast<signed char>(inside && colour == 2 ? pixel : -128);
        }
      }
    }
  }
};
constexpr LaneMasks kLaneMasks;

__attribute__((target("avx2"))) inline __m256i Spread(__m128i t) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(t, t)), _mm_unpackhi_epi16(t, t), 1);
}

__attribute__((target("avx2"))) inline void ConvertAvx2(const ChunkLuma& luma, __m128i cb, __m128i cr, BYTE* bgr) {
  const __m256i pixels = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(luma.even, luma.odd)),
                                                 _mm_unpackhi_epi16(luma.even, luma.odd), 1);
  const ChromaTerms terms = ChromaTermsOf(cb, cr);
  const __m256i y = _mm256_mullo_epi16(_mm256_subs_epi16(pixels, _mm256_set1_epi16(16)), _mm256_set1_epi16(74));
  const __m256i blue = _mm256_srai_epi16(_mm256_adds_epi16(y, Spread(terms.blue)), 6);
  const __m256i green = _mm256_srai_epi16(_mm256_subs_epi16(y, Spread(terms.green)), 6);
  const __m256i red = _mm256_srai_epi16(_mm256_adds_epi16(y, Spread(terms.red)), 6);
  const __m256i blueGreen = _mm256_packus_epi16(blue, green);  // per lane: 8 blue, 8 green bytes
  const __m256i reds = _mm256_packus_epi16(red, red);          // per lane: 8 red bytes, twice
  const __m256i* masks = reinterpret_cast<const __m256i*>(kLaneMasks.masks);
  const __m256i first = _mm256_or_si256(_mm256_shuffle_epi8(blueGreen, _mm256_load_si256(masks)),
                                        _mm256_shuffle_epi8(reds, _mm256_load_si256(masks + 1)));
  const __m256i last = _mm256_or_si256(_mm256_shuffle_epi8(blueGreen, _mm256_load_si256(masks + 2)),
                                       _mm256_shuffle_epi8(reds, _mm256_load_si256(masks + 3)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr), _mm256_castsi256_si128(first));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(bgr + 16), _mm256_castsi256_si128(last));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 24), _mm256_extracti128_si256(first, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(bgr + 40), _mm256_extracti128_si256(last, 1));
}

// Two chunks at once: each 128-bit lane holds one chunk, so that every step but the last stores
// runs in-lane. `even` and `odd` hold the luma of pixels 2m and 2m + 1 (lane 0 the first chunk's
// m = 0..7, lane 1 the second's); the chroma of both chunks is c[0..8].
// The upsampled chroma of two chunks (c[0..8]): lane 0 the first chunk's C[0..7], lane 1 the second's.
__attribute__((target("avx2"))) inline __m256i UpsampleChromaPair(const SHORT* c, bool unsignedHalves) {
  const __m128i here = Load(c);
  const __m128i next = Load(c + 1);
  const __m128i evens = unsignedHalves ? _mm_srli_epi16(here, 1) : _mm_srai_epi16(here, 1);
  const __m128i odds = _mm_srai_epi16(_mm_adds_epi16(here, next), 2);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(evens, odds)),
                                 _mm_unpackhi_epi16(evens, odds), 1);
}

// Each chroma share to its pixel pair: pixels 0-7 of each lane's chunk (half 0) or 8-15.
__attribute__((target("avx2"))) inline __m256i SpreadHalf(__m256i t, int half) {
  return half == 0 ? _mm256_unpacklo_epi16(t, t) : _mm256_unpackhi_epi16(t, t);
}

// Two chunks at once: each 128-bit lane holds one chunk, so that every step but the last stores
// runs in-lane. `even` and `odd` hold the luma of pixels 2m and 2m + 1 (lane 0 the first chunk's
// m = 0..7, lane 1 the second's); the chroma of both chunks is c[0..8].
__attribute__((target("avx2"), always_inline)) inline void ConvertPairAvx2(__m256i even, __m256i odd,
                                                                           const SHORT* cb, const SHORT* cr,
                                                                           bool unsignedHalves, BYTE* bgr) {
  // The factors pass through an empty asm so that the compiler keeps one multiplication each
  // rather than a longer chain of shifts and additions.
  __m256i factors[5] = {_mm256_set1_epi16(74), _mm256_set1_epi16(129), _mm256_set1_epi16(52), _mm256_set1_epi16(25),
                        _mm256_set1_epi16(102)};
  for (__m256i& f : factors) asm("" : "+x"(f));
  const __m256i cu = _mm256_subs_epi16(UpsampleChromaPair(cb, unsignedHalves), _mm256_set1_epi16(128));
  const __m256i cv = _mm256_subs_epi16(UpsampleChromaPair(cr, unsignedHalves), _mm256_set1_epi16(128));
  const __m256i terms[3] = {
      _mm256_mullo_epi16(cu, factors[1]),
      _mm256_adds_epi16(_mm256_mullo_epi16(cv, factors[2]), _mm256_mullo_epi16(cu, factors[3])),
      _mm256_mullo_epi16(cv, factors[4])};
  const __m256i pixels[2] = {_mm256_unpacklo_epi16(even, odd), _mm256_unpackhi_epi16(even, odd)};
  __m256i colours[3][2];
  for (int half = 0; half < 2; ++half) {
    const __m256i y = _mm256_mullo_epi16(_mm256_subs_epi16(pixels[half], _mm256_set1_epi16(16)), factors[0]);
    colours[0][half] = _mm256_srai_epi16(_mm256_adds_epi16(y, SpreadHalf(terms[0], half)), 6);
    colours[1][half] = _mm256_srai_epi16(_mm256_subs_epi16(y, SpreadHalf(terms[1], half)), 6);
    colours[2][half] = _mm256_srai_epi16(_mm256_adds_epi16(y, SpreadHalf(terms[2], half)), 6);
  }
  // Per lane the 16 bytes of one colour of one chunk, then the SSSE3 shuffles lane by lane.
  __m256i bytes[3];
  for (int colour = 0; colour < 3; ++colour) bytes[colour] = _mm256_packus_epi16(colours[colour][0], colours[colour][1]);
  __m256i out[3];
  for (int o = 0; o < 3; ++o) {
    out[o] = _mm256_setzero_si256();
    for (int colour = 0; colour < 3; ++colour) {
      const __m256i mask = _mm256_load_si256(reinterpret_cast<const __m256i*>(kInterleavePairs.masks[o][colour]));
      out[o] = _mm256_or_si256(out[o], _mm256_shuffle_epi8(bytes[colour], mask));
    }
  }
  // The first chunk's 48 bytes are lane 0 of out[0..2], the second's lane 1.
  __m256i* to = reinterpret_cast<__m256i*>(bgr);
  _mm256_storeu_si256(to, _mm256_permute2x128_si256(out[0], out[1], 0x20));
  _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(out[2], out[0], 0x30));
  _mm256_storeu_si256(to + 2, _mm256_permute2x128_si256(out[1], out[2], 0x31));
}

__attribute__((target("avx2"))) inline __m256i Load16(const SHORT* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) void ChunksAvx2(const SHORT* x, const SHORT* cb, const SHORT* cr, BYTE* bgr,
                                                int count) {
  int k = 0;
  for (; k + 2 <= count; k += 2) {
    const __m256i here = Load16(x + 8 * k);
    const __m256i next = Load16(x + 8 * k + 1);
    ConvertPairAvx2(_mm256_srai_epi16(here, 1), _mm256_srai_epi16(_mm256_adds_epi16(here, next), 2), cb + 4 * k,
                    cr + 4 * k, false, bgr + 48 * k);
  }
  if (k < count)
    ConvertAvx2(InterpolatedLuma(x + 8 * k), UpsampleChroma(cb + 4 * k, false), UpsampleChroma(cr + 4 * k, false),
                bgr + 48 * k);
}

__attribute__((target("avx2"))) void DetailChunksAvx2(const SHORT* x, const SHORT* detail, SHORT step,
                                                      SHORT* carried, const SHORT* cb, const SHORT* cr, BYTE* bgr,
                                                      int count) {
  const __m256i steps = _mm256_set1_epi16(step);
  int k = 0;
  for (; k + 2 <= count; k += 2) {
    const SHORT* at = x + 8 * k;
    const __m256i here = Load16(at);
    const __m256i next = Load16(at + 1);
    __m256i predictor;
    if (k == 0) {
      // The left neighbours x[m-1] without reading x[-1]: [0 | lane 0] aligned against the
      // samples; lane 0 of the predictor then takes the carried value.
      const __m256i previous = _mm256_alignr_epi8(here, _mm256_permute2x128_si256(here, here, 0x08), 14);
      const __m256i differences = _mm256_subs_epu16(previous, next);
      predictor = _mm256_permute2x128_si256(_mm256_blend_epi16(differences, _mm256_set1_epi16(*carried), 1),
                                            differences, 0x30);
    } else {
      predictor = _mm256_subs_epu16(Load16(at - 1), next);
    }
    const __m256i h = _mm256_adds_epi16(_mm256_mullo_epi16(Load16(detail + 8 * k), steps),
                                        _mm256_srai_epi16(predictor, 3));
    ConvertPairAvx2(_mm256_srai_epi16(_mm256_adds_epi16(here, h), 1), _mm256_srai_epi16(_mm256_subs_epi16(here, h), 1),
                    cb + 4 * k, cr + 4 * k, true, bgr + 48 * k);
  }
  if (k > 0) *carried = UnsignedDifference(x[8 * k - 1], x[8 * k + 1]);  // the predictor of x[8k]
  if (k < count)
    ConvertAvx2(DetailLuma(x + 8 * k, detail + 8 * k, step, carried), UpsampleChroma(cb + 4 * k, true),
                UpsampleChroma(cr + 4 * k, true), bgr + 48 * k);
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

// The whole quarter in registers: dequantised on loading, every step on registers, each row
// stored once into its destination.
void BlockTransform(int component, const SHORT* quarter, const SHORT* const factors[4], SHORT levelOffset,
                    bool halvingCoarsest, SHORT* const rows[8]) {
  const int width = CoreQuarterWidth(component);
  __m128i low[8];
  for (int row = 0; row < 8; ++row)
    low[row] = _mm_mullo_epi16(Load(quarter + row * width), Factors(factors[row < 4 ? 0 : 1]));
  lanes::LowBandSteps(low, _mm_cvtsi32_si128(static_cast<WORD>(levelOffset)), halvingCoarsest);
  if (component == kCoreLuma) {
    // Columns 8-15 (the horizontal high band): dequantisation and the level-1 vertical step.
    __m128i high[8];
    for (int row = 0; row < 8; ++row)
      high[row] = _mm_mullo_epi16(Load(quarter + row * width + 8), Factors(factors[row < 4 ? 2 : 3]));
    lanes::VerticalHalved(high, 4);
    for (int row = 0; row < 8; ++row) Store(rows[row] + 8, high[row]);
  }
  for (int row = 0; row < 8; ++row) Store(rows[row], low[row]);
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

constexpr DecoderCoreKernels kSse2 = {"sse2",
                                      Chunks,
                                      DetailChunks,
                                      SynthesizeLuma,
                                      BlockTransform,
                                      CoreUnitTransformByQuarters<BlockTransform>,
                                      Temporal};
constexpr DecoderCoreKernels kSsse3 = {"ssse3",
                                       ChunksSsse3,
                                       DetailChunksSsse3,
                                       SynthesizeLuma,
                                       BlockTransform,
                                       CoreUnitTransformByQuarters<BlockTransform>,
                                       Temporal};

// The AVX2 set differs in the colour conversion and the unit transform (two quarters a step, built
// in a translation unit of its own for AVX2); the other steps are those of SSE2.
constexpr DecoderCoreKernels kAvx2 = {"avx2",
                                      ChunksAvx2,
                                      DetailChunksAvx2,
                                      SynthesizeLuma,
                                      BlockTransform,
                                      CoreUnitTransformAvx2,
                                      Temporal};

struct KernelSets {
  const DecoderCoreKernels* sets[3];
  int count;
};

const KernelSets& AvailableSets() {
  static const KernelSets sets = [] {
    KernelSets s{{&kSse2, nullptr, nullptr}, 1};
    __builtin_cpu_init();  // this may run among the static constructors
    if (__builtin_cpu_supports("ssse3")) s.sets[s.count++] = &kSsse3;
    if (__builtin_cpu_supports("avx2")) s.sets[s.count++] = &kAvx2;
    return s;
  }();
  return sets;
}

}  // namespace

const DecoderCoreKernels* SimdCoreKernels() { return AvailableSets().sets[AvailableSets().count - 1]; }

int SimdCoreKernelSets(const DecoderCoreKernels* const** sets) {
  *sets = AvailableSets().sets;
  return AvailableSets().count;
}

#else

const DecoderCoreKernels* SimdCoreKernels() { return nullptr; }

int SimdCoreKernelSets(const DecoderCoreKernels* const** sets) {
  *sets = nullptr;
  return 0;
}

#endif
