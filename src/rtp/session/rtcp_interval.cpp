/*
 * Turns member counts, average compound size and bandwidth into one delay in milliseconds, used
 * for both the send schedule and the time-outs.
 */
#include "rtp/session/rtcp_interval.h"

double ComputeRtcpInterval(const RtcpIntervalInputs& inputs, BOOL initial, BOOL weSent, IRtcpRandom* random) {
  double bandwidth = inputs.bandwidthPerSecond > 0.0 ? inputs.bandwidthPerSecond : 1.0;
  const double minimum = initial ? kRtcpInitialMinIntervalSeconds : kRtcpMinIntervalSeconds;
  double n = inputs.members;
  if (inputs.senders != 0 && inputs.senders <= inputs.members * kRtcpSenderShare) {
    if (weSent) {
      bandwidth *= kRtcpSenderShare;
      n = inputs.senders;
    } else {
      bandwidth *= kRtcpReceiverShare;
      n = static_cast<double>(inputs.members) - inputs.senders;
    }
  }
  double seconds = n * inputs.avgRtcpSize / bandwidth;
  // The floor comes before the random factor, so a 5 s minimum can shrink to 5 * 0.5 / 1.21828,
  // about 2.05 s.
  if (seconds < minimum) seconds = minimum;
  if (random != nullptr) seconds *= random->Draw15() / static_cast<double>(IRtcpRandom::kMax) + 0.5;
  return seconds / kRtcpCompensation * 1000.0;
}
