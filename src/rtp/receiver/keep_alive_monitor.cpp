#include "rtp/receiver/keep_alive_monitor.h"

CKeepAliveMonitor::Step CKeepAliveMonitor::OnTick(BOOL answered) {
  Step step{FALSE, FALSE};
  if (answered) {
    step.postBack = m_alarm;
    m_alarm = FALSE;
    m_failures = 0;
    Restart();
    return step;
  }
  if (m_failures == 0) {
    step.postSilent = TRUE;
    m_alarm = TRUE;
  } else if (m_failures == 2) {
    if (m_first) {
      step.postSilent = TRUE;
      m_failures = 0;
      m_alarm = TRUE;
    }
    m_first = FALSE;
  }
  ++m_failures;
  m_waitMs = m_retryMs;
  return step;
}

CKeepAliveMonitor::Step CKeepAliveMonitor::OnRetry(BOOL answered) {
  Step step{FALSE, FALSE};
  if (answered) {
    step.postBack = m_alarm;
    m_alarm = FALSE;
    Restart();
    return step;
  }
  if (m_failures >= m_retryCount) {
    Restart();
    return step;
  }
  ++m_failures;
  m_waitMs = m_retryMs;
  if (m_first) {
    step.postSilent = TRUE;
    m_failures = 0;
    m_alarm = TRUE;
    m_first = FALSE;
  }
  return step;
}
