// Gathering one unit's coefficients from the slots into the block buffer (one quarter per
// field), and the temporal transform that combines the four fields' quarters.
#pragma once

#include <windows.h>

#include "qmx/core/decoder_core_context.h"

// Which quantiser array a unit uses.
constexpr int kCoreArrayA = 0;
constexpr int kCoreArrayB = 1;
constexpr int kCoreArrayC = 2;

enum class CoreTemporalTransform { kNone, kFourPoint, kPairwise };

// Places one entry's four coefficients at local number `local` (0..7: row local / 2, columns
// 4 * (local mod 2) .. + 3) of a slot's place in a quarter.
void PlaceSlotEntry(int component, int local, const SHORT entry[4], SHORT* place);

// Moves the due entries of four slots (one per field, `slots[0..3]`) into their quarters:
// each slot's running position p0 grows by 8, and every entry from the read index on whose
// position is below p0 + 8 is placed at local number position - p0. `place` is the slot place
// in field 0's quarter.
void GatherSlotGroup(int component, DecoderCoreSlot* const* slots, SHORT* place);

// Gathers the unit's entries of every slot of the component, applies the temporal transform the
// group calls for and returns the quantiser array of the unit (kCoreArrayA/B/C).
int GatherUnitCoefficients(int component, SHORT* blockBuffer, DecoderCoreContext* context, int blockNumber);

// The transform and array that a unit takes, by coding mode, single-picture flag, temporal mode,
// group size and the unit's block flag.
CoreTemporalTransform ChooseTemporalTransform(const DecoderCoreContext* context, int blockNumber, int* array);

// Sums saturate, differences wrap. `values` per quarter, quarters `pitch` apart.
void ApplyTemporalTransform(CoreTemporalTransform transform, SHORT* blockBuffer, int values, int pitch);
