// The RTP send thread's log: the interface that opens it and the line written per packet.
#include "rtp/sender/rtp_sender.h"
#include "rtp/sender/sender_packet_log.h"

// Under the settings lock, then the log's own.
STDMETHODIMP cDOVLSend_core_main::put_LogMode(LONG mode) {
  CAutoLock lock(&m_settingsLock);
  return m_log.PutMode(mode);
}

STDMETHODIMP cDOVLSend_core_main::get_LogMode(LONG* mode) {
  CAutoLock lock(&m_settingsLock);
  return m_log.GetMode(mode);
}

STDMETHODIMP cDOVLSend_core_main::put_LogFile(const char* path) {
  CAutoLock lock(&m_settingsLock);
  return m_log.PutFile(path);
}

STDMETHODIMP cDOVLSend_core_main::get_LogFile(char* path) {
  CAutoLock lock(&m_settingsLock);
  return m_log.GetFile(path);
}

// Failures are written in every mode but 0, "Success" lines only in mode 2. The counter runs
// from 0 to 65534 and starts again.
void cDOVLSend_core_main::LogPacket(const BYTE* packet, DWORD length, PacketResult result) {
  CAutoLock log(&m_log.Lock());
  const BOOL success = result == PacketResult::kSuccess;
  if (m_log.Mode() == 0 || !m_log.File().IsOpen() || (success && m_log.Mode() != 2)) return;
  char time[40];
  CLogFile::FormatLogTime(time, sizeof time);
  const SenderChannel& channel = m_channels[kRtpSend];
  const PacketLogFields fields{m_logCounter, time, packet, length, channel.address,
                               static_cast<DWORD>(channel.secondPort), m_queue.NumOfData(), result};
  m_logCounter = (m_logCounter + 1) % 65535;
  char line[512];
  FormatPacketLogLine(line, sizeof line, fields);
  m_log.File().Write("%s", line);
}
