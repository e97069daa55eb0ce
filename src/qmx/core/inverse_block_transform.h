// The decoder core's inverse block transform of one field quarter of a unit, in place:
// dequantisation with the unit's four quantisers, a level offset on the mean and a three-level
// integer synthesis of the LeGall 5/3 wavelet (predict with half the neighbours' sum, update with
// a quarter, results towards minus infinity), the low band halved in the vertical steps.
#pragma once

#include <windows.h>

// Components of a unit.
constexpr int kCoreLuma = 0;
constexpr int kCoreCr = 1;
constexpr int kCoreCb = 2;

// A quarter is 8 rows of 16 values (luma) or 8 (chroma). Quantiser regions: A rows 0-3 and B
// rows 4-7 of columns 0-7; C rows 0-3 and D rows 4-7 of columns 8-15 (luma only).
inline int CoreQuarterWidth(int component) { return component == kCoreLuma ? 16 : 8; }

// The mode-2 quantiser steps, each held once per column position (column c takes c mod 4).
constexpr int kCoreStepCount = 24;
using CoreStepTable = SHORT[kCoreStepCount][4];
extern const CoreStepTable kCoreMode2Steps;

// Coding modes 0 and 1: left-shift dequantisation, luma offset 0 and chroma 2048, coarsest
// horizontal step without halving.
void InverseBlockTransformShifted(int component, SHORT* quarter, int qA, int qB, int qC, int qD);
// Coding mode 2 with the single-picture flag: left shift, offsets 8192 / 4096, halving.
void InverseBlockTransformSingle(int component, SHORT* quarter, int qA, int qB, int qC, int qD);
// Coding mode 2 otherwise: multiplication by the step of each quantiser (a quantiser outside the
// table's 24 entries counts as a step of 0), offsets 8192 / 4096, halving.
void InverseBlockTransformStepped(int component, SHORT* quarter, int qA, int qB, int qC, int qD,
                                  const CoreStepTable& steps);

// The four field quarters of a unit (quarter q at block + 8 q width) with quantisers[q] for
// regions A to D, the result of quarter q's row r stored at rows[q][r] (16 values for luma, 8
// for chroma), so that each quarter goes straight into its field plane; the block is only read
// and no row lies inside it.
enum class CoreTransformVariant { kShifted, kSingle, kStepped };
void InverseBlockTransformUnit(CoreTransformVariant variant, int component, const SHORT* block,
                               const int quantisers[4][4], const CoreStepTable* steps, SHORT* const rows[4][8]);
