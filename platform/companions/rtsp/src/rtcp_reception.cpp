/*
 * Keeps reception statistics for one RTP source and turns them into RTCP receiver reports. OnRtp
 * passes packets through UpdateSequence, and only those it admits count as received and feed the
 * jitter; OnRtcp notes the source's latest sender report. BuildReport reads this state and also
 * moves the interval baselines, so a call closes one reporting interval. A new SSRC or a restarted
 * numbering starts the counts over through Restart.
 */
#include "rtcp_reception.h"

#include <algorithm>

namespace lumora_rtsp {
namespace {

constexpr uint32_t kRtpSeqMod = 1u << 16;
constexpr uint32_t kMaxDropout = 3000;
constexpr uint32_t kMaxMisorder = 100;
constexpr uint32_t kMinSequential = 2;

uint32_t Read32(const uint8_t* bytes) {
  // Widened before the shift: a byte of 0x80 or more moved up 24 bits would not fit a signed int.
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// `words` counts the whole packet with its header, while the field holds one less: a report with
// one block has 8 words and carries 7.
void PutHeader(std::vector<uint8_t>& out, int count, int type, size_t words) {
  out.push_back(static_cast<uint8_t>(0x80 | count));
  out.push_back(static_cast<uint8_t>(type));
  out.push_back(static_cast<uint8_t>((words - 1) >> 8));
  out.push_back(static_cast<uint8_t>(words - 1));
}

}  // namespace

bool IsRtp(const uint8_t* packet, size_t length) { return length >= 12 && (packet[0] >> 6) == 2; }

ReceptionStats::ReceptionStats(int clockRate) : clockRate_(clockRate > 0 ? clockRate : 90000) {}

void ReceptionStats::Restart(uint32_t ssrc, uint16_t seq) {
  hasSource_ = true;
  sourceSsrc_ = ssrc;
  baseSeq_ = seq;
  maxSeq_ = seq;
  // 65537 lies outside the 16-bit range, so no sequence number matches it until a jump stores a
  // real one.
  badSeq_ = kRtpSeqMod + 1;
  cycles_ = 0;
  received_ = 0;
  expectedPrior_ = 0;
  receivedPrior_ = 0;
  probation_ = kMinSequential;
  hasTransit_ = false;
  jitter_ = 0;
  lastSr_ = 0;
  lastSrArrivalUs_ = 0;
}

// RFC 3550 A.1 update_seq: false for a packet to be left out of the statistics.
bool ReceptionStats::UpdateSequence(uint16_t seq) {
  const uint16_t delta = static_cast<uint16_t>(seq - maxSeq_);
  if (probation_ > 0) {
    // A source must show two consecutive numbers first. With 100 then 101, 100 is left out and 101
    // becomes the base with one packet received, so the loss starts at 0.
    if (seq == static_cast<uint16_t>(maxSeq_ + 1)) {
      --probation_;
      maxSeq_ = seq;
      if (probation_ == 0) {
        baseSeq_ = seq;
        received_ = 0;
        return true;
      }
    } else {
      // A break in the run makes this packet the first of a new run, so one successor is enough.
      probation_ = kMinSequential - 1;
      maxSeq_ = seq;
    }
    return false;
  }
  if (delta < kMaxDropout) {
    // A small step forward to a lower number is a wrap: 65535 to 0 has delta 1 and adds 65536 to
    // the cycles.
    if (seq < maxSeq_) cycles_ += kRtpSeqMod;
    maxSeq_ = seq;
  } else if (delta <= kRtpSeqMod - kMaxMisorder) {
    if (seq == badSeq_) {  // two in a row: the source restarted its numbering
      const uint32_t ssrc = sourceSsrc_;
      Restart(ssrc, seq);
      probation_ = 0;
      baseSeq_ = seq;
      return true;
    }
    // Remembers the number that would confirm the jump. After 1000, a 5000 (delta 4000) is left
    // out and 5001 stored; if 5001 comes before another jump replaces it, the counts restart
    // there.
    badSeq_ = (uint32_t{seq} + 1) & (kRtpSeqMod - 1);
    return false;
  }
  return true;  // a duplicate or a late packet still counts as received
}

void ReceptionStats::OnRtp(const uint8_t* packet, size_t length, int64_t nowUs) {
  if (!IsRtp(packet, length)) return;
  const uint16_t seq = static_cast<uint16_t>((packet[2] << 8) | packet[3]);
  const uint32_t timestamp = Read32(packet + 4);
  const uint32_t ssrc = Read32(packet + 8);
  if (!hasSource_ || ssrc != sourceSsrc_) {
    Restart(ssrc, seq);
    // Set one back so that UpdateSequence sees this first packet as consecutive and takes it off
    // the probation.
    maxSeq_ = static_cast<uint16_t>(seq - 1);
  }
  if (!UpdateSequence(seq)) return;
  ++received_;
  // A.8: interarrival jitter in timestamp units, in the 32-bit arithmetic of the time stamps.
  const uint32_t arrival = static_cast<uint32_t>(nowUs * clockRate_ / 1000000);
  // The two clocks have unrelated origins, but that constant offset cancels in the difference of
  // two transits, and unsigned wrapping does no harm.
  const uint32_t transit = arrival - timestamp;
  if (hasTransit_) {
    int64_t d = static_cast<int32_t>(transit - transit_);
    if (d < 0) d = -d;
    // A sixteenth of the gap to the new value, rounded, in sums kept times 16: from 0, a
    // difference of 160 stores 160 and reports 10; a following 0 gives 160 - 10 = 150, reported as
    // 9.
    jitter_ += d - ((jitter_ + 8) >> 4);
  }
  transit_ = transit;
  hasTransit_ = true;
}

void ReceptionStats::OnRtcp(const uint8_t* packet, size_t length, int64_t nowUs) {
  size_t offset = 0;
  while (offset + 4 <= length) {
    const uint8_t* header = packet + offset;
    if ((header[0] >> 6) != 2) return;
    // The length field counts 32-bit words less one, so even a 0 moves the walk on by 4 bytes and
    // the loop ends.
    const size_t bytes = (size_t{static_cast<uint16_t>((header[2] << 8) | header[3])} + 1) * 4;
    if (offset + bytes > length) return;
    // Sender report: SSRC, then the NTP time stamp whose middle 32 bits are the LSR.
    if (header[1] == 200 && bytes >= 28 && hasSource_ && Read32(header + 4) == sourceSsrc_) {
      lastSr_ = Read32(header + 10);
      lastSrArrivalUs_ = nowUs;
    }
    offset += bytes;
  }
}

int64_t ReceptionStats::CumulativeLost() const {
  // Signed, since duplicates count as received and can push the loss below zero.
  const int64_t expected = int64_t{cycles_} + maxSeq_ - baseSeq_ + 1;
  return expected - received_;
}

std::vector<uint8_t> ReceptionStats::BuildReport(uint32_t ourSsrc, const std::string& cname, int64_t nowUs) {
  std::vector<uint8_t> out;
  // During probation the report goes out without a block, because base and count are not yet set.
  const int blocks = hasSource_ && probation_ == 0 ? 1 : 0;
  PutHeader(out, blocks, 201, 2 + 6 * blocks);
  Put32(out, ourSsrc);
  if (blocks == 1) {
    // A.3: fraction lost over the interval, cumulative loss clamped to 24 signed bits.
    const uint32_t expected = cycles_ + maxSeq_ - baseSeq_ + 1;
    const uint32_t expected_interval = expected - expectedPrior_;
    const uint32_t received_interval = received_ - receivedPrior_;
    // Moved on after the differences are taken, so the next report covers only packets from here
    // on.
    expectedPrior_ = expected;
    receivedPrior_ = received_;
    const int64_t lost_interval = int64_t{expected_interval} - received_interval;
    // With 100 expected and 95 received, 5 * 256 / 100 gives 12. A total loss gives 256, which the
    // 8-bit field cannot hold, hence the cap at 255 below.
    const uint32_t fraction =
        expected_interval == 0 || lost_interval <= 0 ? 0 : static_cast<uint32_t>((lost_interval << 8) / expected_interval);
    const int64_t lost = std::clamp<int64_t>(CumulativeLost(), -0x800000, 0x7fffff);
    Put32(out, sourceSsrc_);
    Put32(out, (std::min<uint32_t>(fraction, 255) << 24) | (static_cast<uint32_t>(lost) & 0xffffff));
    Put32(out, ExtendedHighestSequence());
    Put32(out, Jitter());
    Put32(out, lastSr_);
    // DLSR in 1/65536 s since that sender report arrived (0 without one).
    const int64_t delay = lastSr_ == 0 ? 0 : (nowUs - lastSrArrivalUs_) * 65536 / 1000000;
    Put32(out, static_cast<uint32_t>(std::max<int64_t>(delay, 0)));
  }
  // SDES with one chunk: our SSRC, CNAME, end of list, padding to a 32-bit boundary.
  const std::string name = cname.substr(0, 255);
  const size_t chunk = 4 + 2 + name.size() + 1;
  // Header word plus the chunk rounded up: a 6-byte name makes 13 bytes, 4 words, 5 in all. The
  // zero padding at the end must fill exactly this size.
  const size_t words = 1 + (chunk + 3) / 4;
  PutHeader(out, 1, 202, words);
  Put32(out, ourSsrc);
  out.push_back(1);
  out.push_back(static_cast<uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
  while (out.size() % 4 != 0) out.push_back(0);
  return out;
}

}  // namespace lumora_rtsp
