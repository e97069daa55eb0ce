// The controls of the QMX HTTP receiver's page: identifiers, and the edit fields as rows of
// getter and setter.
#pragma once

#include "common/page_fields.h"
#include "lumora/qmx_http_receiver.h"

namespace qmxpage {

constexpr int kDialog = 2000;
constexpr int kTitle = 1003;

// Buttons.
constexpr int kLoginButton = 11002;
constexpr int kLogoutButton = 11003;
constexpr int kPlayButton = 11004;
constexpr int kStopPlayButton = 11005;
constexpr int kStartLiveButton = 11006;
constexpr int kStopLiveButton = 11007;
constexpr int kPauseButton = 11008;
constexpr int kStepForwardButton = 11009;
constexpr int kStepBackwardButton = 11010;
constexpr int kResumeButton = 11011;
constexpr int kFlushQueueButton = 11012;
constexpr int kDiscardQueueButton = 11013;
constexpr int kStepBackwardByTimeButton = 11055;
constexpr int kStepForwardByTimeButton = 11056;
constexpr int kKeepAliveButton = 11060;
constexpr int kScreenButton = 11061;
constexpr int kPlayStatusButton = 7001;
// What the play status button shows.
constexpr int kPlayModeText = 7002;
constexpr int kPlaySpeedText = 7003;
// Fields the buttons read, and the play speed (a floating-point setting).
constexpr int kPlayTime = 11043;
constexpr int kMaskText = 11062;
constexpr int kPlaySpeed = 11026;
// Radio button runs, and the proxy fields that only mode 2 uses.
constexpr int kProxySystem = 11028;
constexpr int kProxyDirect = 11034;
constexpr int kProxyNamed = 11035;
constexpr int kProxyServer = 11029;
constexpr int kProxyPort = 11030;
constexpr int kDirectionNone = 11036;
constexpr int kDirectionForward = 11039;
constexpr int kDirectionReverse = 11040;
constexpr int kReadModeFirst = 11041;
constexpr int kReadModeSecond = 11042;

using NumberField = lumora::pages::NumberField<IQmxHttpReceiver>;
using TextField = lumora::pages::TextField<IQmxHttpReceiver>;

lumora::pages::FieldTable<NumberField> NumberFields();
lumora::pages::FieldTable<TextField> TextFields();
const NumberField* FindNumberField(int id);
const TextField* FindTextField(int id);

// "STOP", "PLAY", "BACKWARD", "FAST FORWARD", "REWIND", "PAUSE" for 0 to 5, else "UNKNOWN".
const char* PlayModeName(LONG mode);

}  // namespace qmxpage

// The dialog template and the title string, registered under the module.
void RegisterQmxReceiverPageResources(HINSTANCE module);
