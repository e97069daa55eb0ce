// Coded picture groups of the test-side encoder for the recorder to serve: a few groups of
// 4 pictures of plain gradients, encoded once per test program.
#pragma once

#include <cstdint>
#include <vector>

#include "devicesim/qmx_recorder.h"

namespace qmxrecvtest {

// `count` groups of `pictures` pictures (2, 4 or 8), each picture a different gradient.
const std::vector<std::vector<uint8_t>>& EncodedGroups(int pictures, int count = 2);
// A provider that serves EncodedGroups(request.pictures) in turn by frame number.
devicesim::QmxGroupProvider EncodedGroupProvider();

// Decodes a group with the decoder core: the number of pictures it gave, 0 when none.
int DecodeWithCore(const uint8_t* group, size_t length);

}  // namespace qmxrecvtest
