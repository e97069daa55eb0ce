// Everything a host includes to use the module: class identifiers, private media types and the
// filters' custom interfaces.
#pragma once

#include "lumora/class_ids.h"
#include "lumora/media_types.h"
