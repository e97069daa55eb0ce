// The steps of the inverse block transform over registers of signed 16-bit lanes, written once
// for SSE2 registers (eight columns of one quarter) and, in a translation unit built for AVX2,
// for AVX2 registers whose two 128-bit halves hold the same columns of two quarters. Every
// operation used works within each 128-bit half, so both forms give the same bits per quarter.
// The functions have internal linkage: each translation unit keeps its own copy, built for its
// own instruction set (an AVX2 copy must never stand in for the SSE2 one). The steps are forced
// inline so that the rows stay in registers.
#pragma once

#include <emmintrin.h>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace {
namespace lanes {

inline __m128i Add(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
inline __m128i Sub(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
inline __m128i AddSat(__m128i a, __m128i b) { return _mm_adds_epi16(a, b); }
inline __m128i SubSat(__m128i a, __m128i b) { return _mm_subs_epi16(a, b); }
inline __m128i Mul(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
inline __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
inline __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
inline __m128i AndNot(__m128i a, __m128i b) { return _mm_andnot_si128(a, b); }
template <int kBits>
__m128i Shift(__m128i v) {
  return _mm_srai_epi16(v, kBits);
}
template <int kBytes>
__m128i BytesDown(__m128i v) {
  return _mm_srli_si128(v, kBytes);
}
template <int kPattern>
__m128i ShuffleLow(__m128i v) {
  return _mm_shufflelo_epi16(v, kPattern);
}
template <int kPattern>
__m128i ShuffleHigh(__m128i v) {
  return _mm_shufflehi_epi16(v, kPattern);
}
inline __m128i Low16(__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); }
inline __m128i High16(__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); }
inline __m128i Low32(__m128i a, __m128i b) { return _mm_unpacklo_epi32(a, b); }
inline __m128i High32(__m128i a, __m128i b) { return _mm_unpackhi_epi32(a, b); }
inline __m128i Low64(__m128i a, __m128i b) { return _mm_unpacklo_epi64(a, b); }
inline __m128i High64(__m128i a, __m128i b) { return _mm_unpackhi_epi64(a, b); }
// Eight lanes given from the first (per 128-bit half).
template <class V>
V Words(short e0, short e1, short e2, short e3, short e4, short e5, short e6, short e7);
template <>
inline __m128i Words<__m128i>(short e0, short e1, short e2, short e3, short e4, short e5, short e6, short e7) {
  return _mm_setr_epi16(e0, e1, e2, e3, e4, e5, e6, e7);
}

#if defined(__AVX2__)
inline __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
inline __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
inline __m256i AddSat(__m256i a, __m256i b) { return _mm256_adds_epi16(a, b); }
inline __m256i SubSat(__m256i a, __m256i b) { return _mm256_subs_epi16(a, b); }
inline __m256i Mul(__m256i a, __m256i b) { return _mm256_mullo_epi16(a, b); }
inline __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
inline __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
inline __m256i AndNot(__m256i a, __m256i b) { return _mm256_andnot_si256(a, b); }
template <int kBits>
__m256i Shift(__m256i v) {
  return _mm256_srai_epi16(v, kBits);
}
template <int kBytes>
__m256i BytesDown(__m256i v) {
  return _mm256_srli_si256(v, kBytes);
}
template <int kPattern>
__m256i ShuffleLow(__m256i v) {
  return _mm256_shufflelo_epi16(v, kPattern);
}
template <int kPattern>
__m256i ShuffleHigh(__m256i v) {
  return _mm256_shufflehi_epi16(v, kPattern);
}
inline __m256i Low16(__m256i a, __m256i b) { return _mm256_unpacklo_epi16(a, b); }
inline __m256i High16(__m256i a, __m256i b) { return _mm256_unpackhi_epi16(a, b); }
inline __m256i Low32(__m256i a, __m256i b) { return _mm256_unpacklo_epi32(a, b); }
inline __m256i High32(__m256i a, __m256i b) { return _mm256_unpackhi_epi32(a, b); }
inline __m256i Low64(__m256i a, __m256i b) { return _mm256_unpacklo_epi64(a, b); }
inline __m256i High64(__m256i a, __m256i b) { return _mm256_unpackhi_epi64(a, b); }
template <>
inline __m256i Words<__m256i>(short e0, short e1, short e2, short e3, short e4, short e5, short e6, short e7) {
  return _mm256_setr_epi16(e0, e1, e2, e3, e4, e5, e6, e7, e0, e1, e2, e3, e4, e5, e6, e7);
}
#endif

// Lanes of `a` where `mask` is set, of `b` elsewhere.
template <class V>
__attribute__((always_inline)) inline V Select(V mask, V a, V b) {
  return Or(And(mask, a), AndNot(mask, b));
}

// 3. and 4.: the coarsest steps on rows 0 and 1 (the level offset is already on the mean).
template <class V>
__attribute__((always_inline)) inline void CoarsestSteps(V* r0, V* r1, bool halvingCoarsest) {
  const V swapped = ShuffleLow<_MM_SHUFFLE(3, 2, 0, 1)>(*r0);  // b, a in lanes 0, 1
  const V sums = Add(*r0, swapped);                             // lane 0: a + b (wraps)
  const V differences = Sub(swapped, *r0);                      // lane 1: a - b (wraps)
  V coarsest = Select(Words<V>(-1, 0, 0, 0, 0, 0, 0, 0), sums, And(differences, Words<V>(0, -1, 0, 0, 0, 0, 0, 0)));
  if (halvingCoarsest) coarsest = Shift<1>(coarsest);
  const V top = Select(Words<V>(-1, -1, 0, 0, 0, 0, 0, 0), coarsest, *r0);
  const V firstFour = Words<V>(-1, -1, -1, -1, 0, 0, 0, 0);
  *r0 = Select(firstFour, Shift<1>(AddSat(top, *r1)), top);
  *r1 = Select(firstFour, Shift<1>(SubSat(top, *r1)), *r1);
}

// Each lane pair (0, 1) of a four-lane group spread from one of its lanes.
template <int kFirst, int kSecond, class V>
__attribute__((always_inline)) inline V Spread(V v) {
  return ShuffleHigh<_MM_SHUFFLE(kSecond, kSecond, kFirst, kFirst)>(
      ShuffleLow<_MM_SHUFFLE(kSecond, kSecond, kFirst, kFirst)>(v));
}

// 5.: the level-2 horizontal step of rows 0 and 1 (lows columns 0-1, highs 2-3, pre-shifted
// update), both rows at once, row 0 in the low half, row 1 in the high half.
template <class V>
__attribute__((always_inline)) inline void LevelTwoHorizontal(V* r0, V* r1) {
  const V both = Low64(*r0, *r1);         // l0 l1 h0 h1 of row 0 | of row 1
  const V low = Spread<0, 1>(both);       // l0 l0 l1 l1
  const V high = Spread<2, 3>(both);      // h0 h0 h1 h1
  const V previous = Spread<2, 2>(both);  // h0 h0 h0 h0: H[k-1] with H[-1] = H[0]
  const V even = SubSat(low, AddSat(Shift<2>(previous), Shift<2>(high)));
  const V next = Spread<2, 2>(even);  // e1 for k = 0 and for k = 1 (E[2] = E[1])
  const V odd = AddSat(high, Shift<1>(AddSat(even, next)));
  const V result = Select(Words<V>(-1, 0, -1, 0, -1, 0, -1, 0), even, odd);
  const V firstFour = Words<V>(-1, -1, -1, -1, 0, 0, 0, 0);
  *r0 = Select(firstFour, result, *r0);
  *r1 = Select(firstFour, BytesDown<8>(result), *r1);
}

// 6.: the level-1 horizontal step of rows 0-3 (lows columns 0-3, highs 4-7, summed update) on
// the transposed rows: each register holds two columns of the four rows, so that the lifting
// runs over columns as the vertical steps run over rows.
template <class V>
__attribute__((always_inline)) inline void LevelOneHorizontal(V* rows) {
  const V t0 = Low16(rows[0], rows[1]), t1 = Low16(rows[2], rows[3]);
  const V t2 = High16(rows[0], rows[1]), t3 = High16(rows[2], rows[3]);
  const V low01 = Low32(t0, t1);    // columns 0 | 1
  const V low23 = High32(t0, t1);   // columns 2 | 3
  const V high01 = Low32(t2, t3);   // columns 4 | 5
  const V high23 = High32(t2, t3);  // columns 6 | 7
  // H[k-1] | H[k] pairs, H[-1] = H[0].
  const V previous01 = Low64(high01, high01);
  const V previous23 = Low64(BytesDown<8>(high01), high23);
  const V even01 = SubSat(low01, Shift<2>(AddSat(previous01, high01)));
  const V even23 = SubSat(low23, Shift<2>(AddSat(previous23, high23)));
  // E[k+1] pairs, E[4] = E[3].
  const V next01 = Low64(BytesDown<8>(even01), even23);
  const V next23 = High64(even23, even23);
  const V odd01 = AddSat(high01, Shift<1>(AddSat(even01, next01)));
  const V odd23 = AddSat(high23, Shift<1>(AddSat(even23, next23)));
  // Back to rows: E0 O0 E1 O1 E2 O2 E3 O3.
  const V a0 = Low16(even01, odd01), a1 = High16(even01, odd01);
  const V a2 = Low16(even23, odd23), a3 = High16(even23, odd23);
  const V b0 = Low32(a0, a1), b1 = High32(a0, a1);
  const V b2 = Low32(a2, a3), b3 = High32(a2, a3);
  rows[0] = Low64(b0, b2);
  rows[1] = High64(b0, b2);
  rows[2] = Low64(b1, b3);
  rows[3] = High64(b1, b3);
}

// The vertical step with the low band halved, on rows held in registers: rows[0..n-1] low,
// rows[n..2n-1] high, replaced by E0, O0, E1, O1, ...
template <class V>
__attribute__((always_inline)) inline void VerticalHalved(V* rows, int n) {
  V low[4], high[4], even[4];
  for (int k = 0; k < n; ++k) {
    low[k] = rows[k];
    high[k] = rows[n + k];
  }
  even[0] = Shift<1>(SubSat(low[0], high[0]));
  for (int k = 1; k < n; ++k) even[k] = Shift<1>(SubSat(low[k], Shift<1>(AddSat(high[k - 1], high[k]))));
  for (int k = 0; k < n; ++k) {
    rows[2 * k] = even[k];
    rows[2 * k + 1] = k < n - 1 ? AddSat(high[k], Shift<1>(AddSat(even[k], even[k + 1]))) : AddSat(high[k], even[k]);
  }
}

// Steps 2 to 8 on columns 0-7 of the dequantised quarter(s), `offset` holding the level offset
// in lane 0 (of each half) and 0 elsewhere.
template <class V>
__attribute__((always_inline)) inline void LowBandSteps(V* rows, V offset, bool halvingCoarsest) {
  rows[0] = Add(rows[0], offset);
  CoarsestSteps(&rows[0], &rows[1], halvingCoarsest);
  LevelTwoHorizontal(&rows[0], &rows[1]);
  LevelOneHorizontal(rows);
  VerticalHalved(rows, 2);
  VerticalHalved(rows, 4);
}

}  // namespace lanes
}  // namespace
