// Whether an IPv4 address text fits the receiver's mode: four decimal numbers 0 to 255
// separated by points, a group (224 to 239 first) in multicast mode and any other address in
// unicast mode. Anything else does not fit, and switching the mode then replaces it.
#pragma once

#include <windows.h>

BOOL DottedAddressFits(const char* text, BOOL multicast);
