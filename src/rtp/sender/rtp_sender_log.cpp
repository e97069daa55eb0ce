// The RTP send thread's log line for each packet; the log interface is the RTP family's
// (CRphLogMethods).
#include "rtp/sender/rtp_sender.h"
#include "rtp/sender/sender_packet_log.h"

// Failures are written in every mode but 0, "Success" lines only in mode 2. The counter runs
// from 0 to 65534 and starts again; only the RTP send thread writes.
void cDOVLSend_core_main::LogPacket(const BYTE* packet, DWORD length, PacketResult result) {
  const LONG mode = result == PacketResult::kSuccess ? kRphLogAll : kRphLogErrors;
  if (!m_log.Wants(mode)) return;
  char time[40];
  CLogFile::FormatLogTime(time, sizeof time);
  const SenderChannel& channel = m_channels[kRtpSend];
  const PacketLogFields fields{m_logCounter, time, packet, length, channel.address,
                               static_cast<DWORD>(channel.secondPort), m_queue.NumOfData(), result};
  m_logCounter = (m_logCounter + 1) % 65535;
  char line[512];
  FormatPacketLogLine(line, sizeof line, fields);
  m_log.WriteLine(mode, "%s", line);
}
