// The QMX HTTP receiver as its play-state machine sees it: the commands' requests through
// the command client, with their URLs and parameters, the receive thread's events, the frame
// queue, the delivery timer and the delivered frame's header.
#pragma once

#include "qmx/http_receiver/qmx_play_control.h"

class QmxReceiverShared;

class CQmxReceiverPlant final : public IQmxPlayPlant {
 public:
  static constexpr DWORD kCommandWaitMs = 10000;

  explicit CQmxReceiverPlant(QmxReceiverShared& shared) : m_shared(shared) {}

  QmxRequestOutcome Request(QmxCommandRequest request, const QmxPlayTime& time) override;
  BOOL HasUid() override;
  BOOL HasLiveStopUrl() override;
  BOOL HasLogoutUrl() override;
  BOOL HasLoginUrl() override;
  void ClearUid() override;
  LONG PlayDirection() override;
  LONG PlaySpeed() override;
  LONG QueuedFrames() override;
  void FlushQueue() override;
  void ArmDeliveryTimer(LONGLONG milliseconds) override;
  void Signal(QmxThreadEvent event) override;
  void ExpectDelivery() override;
  void WaitForAcknowledgement() override;
  void WaitForDelivery() override;
  void AbortStreamTransfer() override;
  void AbortCommandTransfer() override;
  QmxShownPicture ShownPicture() override;

 private:
  QmxReceiverShared& m_shared;
};
