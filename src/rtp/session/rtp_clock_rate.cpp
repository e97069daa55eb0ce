/*
 * Fills all 128 payload types with the video rate, then overwrites the listed ones, so a lookup
 * has no miss case.
 */
#include "rtp/session/rtp_clock_rate.h"

namespace {

struct KnownRate {
  BYTE type;
  DWORD rate;
};

constexpr KnownRate kKnownRates[] = {
    {0, 8000},     {3, 8000},      {4, 8000},   {5, 8000},   {6, 16000},   {7, 8000},   {8, 8000},
    {9, 8000},     {10, 44100},    {11, 44100}, {12, 8000},  {13, 8000},   {15, 8000},  {16, 11025},
    {17, 22050},   {18, 8000},     {97, 8000},  {99, 48000}, {100, 16000},
};

}  // namespace

CRtpClockRates::CRtpClockRates() {
  for (DWORD& rate : m_rates) rate = kVideoRate;
  for (const KnownRate& known : kKnownRates) m_rates[known.type] = known.rate;
}

void CRtpClockRates::SetRate(BYTE payloadType, DWORD rate) {
  // The mask bounds the index: 0xE0, type 96 with the marker bit, lands on 96.
  if (rate != 0) m_rates[payloadType & 0x7F] = rate;
}
