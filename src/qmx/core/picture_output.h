// Placing the converted field lines into the pictures: which fields and lines are converted,
// where each line lands (rows written backwards from a picture's end, so the first line is the
// top row of a bottom-up bitmap), and the resampling codes that give the requested size.
#pragma once

#include <windows.h>

#include "qmx/core/decoder_core_context.h"

// Vertical resampling: 1 when line n is kept under the code (2: n mod 2 = 0, 3: n mod 3 = 0,
// 4: n mod 4 = 0, 5: (n + 1) mod 3 != 0; any other code keeps every line).
int KeepLine(int n, int verticalCode);

// Converts the fields of the call (all four, or those of the selected picture).
void ConvertFields(DecoderCoreContext* context);

// The four field lines of one half-row. The destinations move back by one row step per line
// written; `lineNumber` advances per line (by 2 in 2-picture groups, whose lines interleave).
void ConvertHalfRow(SHORT* halfRow, BYTE*& firstDestination, BYTE*& secondDestination, DecoderCoreContext* context,
                    int& lineNumber, DecoderCoreSlot* firstDetailSlot, DecoderCoreSlot* secondDetailSlot);
