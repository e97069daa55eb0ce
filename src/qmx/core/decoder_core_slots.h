// The slots of a coded picture group: their headers (entry count and quantisers) and their
// data, a stream of position codes and value triples read in one forward pass.
#pragma once

#include <windows.h>

#include "qmx/core/decoder_core_context.h"

// Where the parts of a coded picture group lie (little-endian fields).
constexpr DWORD kCoreGroupValueOffset = 4;
constexpr DWORD kCorePictureValueOffset = 20;  // + 16 * picture
constexpr DWORD kCoreTemporalModeOffset = 172;
constexpr DWORD kCoreSlotHeaderOffset = 204;   // + 32 * slot
constexpr DWORD kCoreSlotHeaderPitch = 32;
constexpr DWORD kCoreBlockFlagsOffset = 1344;  // coding modes 1 and 2
constexpr DWORD kCoreSlotDataOffsetMode0 = 1344;
constexpr DWORD kCoreSlotDataOffsetMode12 = 1472;

// The quantiser arrays rebuilt for every group: A the 16-bit quantisers (coding mode 0), B and
// C the first and second 8-bit quantisers (modes 1 and 2), each sign-extended.
struct DecoderCoreQuantisers {
  LONG a[kCoreSlotCount];
  LONG b[kCoreSlotCount];
  LONG c[kCoreSlotCount];
};
DecoderCoreQuantisers* DecoderCoreQuantiserArrays();

// Reads the 36 slot headers: 1 when they are valid (entry counts minus one within -1..13,827;
// in coding mode 2 both quantisers within 0..23), else 0. Resets every slot's running position
// and read index and puts the end marks after its entries.
int SetUpSlots(DecoderCoreContext* context);

// Reads the slot data of the slots the call needs (by scale, resampling and the single-picture
// flag); the other slots are left without entries. 1 when the data is consistent, else 0: a
// code that runs past the group's end, a position that leaves 0..65,535, value runs that do not
// add up to four coefficients per entry.
int ReadSlotLists(DecoderCoreContext* context);
