// The QMX HTTP receiver's settings, kept behind its interface lock, with their defaults.
#pragma once

#include <afx.h>

// The recorder URLs the host supplies.
enum QmxUrl : int {
  kQmxLoginUrl,
  kQmxAuthUrl,
  kQmxLogoutUrl,
  kQmxScreenUrl,
  kQmxLiveStartUrl,
  kQmxLiveStreamUrl,
  kQmxLiveStopUrl,
  kQmxPlayFromTimeUrl,
  kQmxPlayUrl,
  kQmxForwardUrl,
  kQmxReverseUrl,
  kQmxPlayStreamUrl,
  kQmxPlayStopUrl,
  kQmxFastForwardUrl,
  kQmxFastReverseUrl,
  kQmxStepBackwardUrl,
  kQmxStepForwardUrl,
  kQmxStepBackwardByTimeUrl,
  kQmxStepForwardByTimeUrl,
  kQmxInfoUrl,
  kQmxStatusUrl,
  kQmxMaskUrl,
  kQmxKeepAliveUrl,
  kQmxModelUrl,
  kQmxUrlCount,
};

struct QmxReceiverSettings {
  LONG retryCount = 2;      // -1 to 255
  LONG retryInterval = 30;  // seconds, 0 to 600
  LONG port = 80;
  LONG timeout = 10;        // seconds
  LONG proxyMode = 0;       // 0 system, 1 direct, 2 the proxy below
  CString proxyServer;      // at most 63 characters
  LONG proxyPort = 80;
  LONG playDirection = 1;   // 0 neither, 1 forward, 2 reverse
  LONG playSpeed = 1;       // 1 to 96
  LONG readMode = 0;
  LONG waitFactor = 1;      // 1 to 96
  LONG displayRate = 0;     // tenths of a picture per second, 0 to 300
  LONG sendPlayRequests = 1;
  LONG keepAliveInterval = 30;  // seconds, 1 to 600
  CString uid;
  CString userName;  // the device account's recorder user until the host sets one
  CString password;  // the device account's password until the host sets one
  CString key;
  CString urls[kQmxUrlCount];
};
