#include "rtp/receiver/dotted_address.h"

#include <cstdio>

BOOL DottedAddressFits(const char* text, BOOL multicast) {
  if (text == nullptr) return FALSE;
  int octets[4] = {};
  if (std::sscanf(text, "%d.%d.%d.%d", &octets[0], &octets[1], &octets[2], &octets[3]) != 4) return FALSE;
  for (int octet : octets) {
    if (octet < 0 || octet > 255) return FALSE;
  }
  const BOOL group = octets[0] >= 224 && octets[0] <= 239;
  return multicast ? group : !group;
}
