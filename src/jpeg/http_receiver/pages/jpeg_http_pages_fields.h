// The controls of the JPEG HTTP receivers' pages and the settings behind them: each edit
// field is one row naming its getter and setter, so filling the page and writing a field that
// lost the focus are one loop each rather than a case per setting.
#pragma once

#include <windows.h>

#include "common/page_fields.h"
#include "lumora/jpeg_http_receiver.h"

namespace jpeghttppage {

// The receiver page.
constexpr int kStartLiveButton = 1001;
constexpr int kStopLiveButton = 1002;
constexpr int kReceiverLiveStartUrl = 1003;
constexpr int kReceiverLiveStopUrl = 1004;
constexpr int kReceiverProxyMode = 1005;
constexpr int kReceiverHttpPort = 1006;
constexpr int kReceiverRetryCount = 1007;
constexpr int kReceiverRetryInterval = 1008;
constexpr int kReceiverTimeout = 1009;
constexpr int kReceiverProxyAddress = 1010;
constexpr int kReceiverProxyPort = 1011;

// The sender page: buttons.
constexpr int kStatusText = 11001;
constexpr int kLoginButton = 11002;
constexpr int kLogoutButton = 11003;
constexpr int kPlayRecordedButton = 11004;
constexpr int kStopPlayButton = 11005;
constexpr int kCameraIdButton = 11006;
constexpr int kBlackWhiteButton = 11007;
constexpr int kPauseButton = 11008;
constexpr int kStepForwardButton = 11009;
constexpr int kStepBackwardButton = 11010;
constexpr int kResumeButton = 11011;
constexpr int kResetFrameQueueButton = 11012;
constexpr int kResetFrameInfoButton = 11013;
constexpr int kPlayFromPictureButton = 11063;
constexpr int kPlayFromPictureAltButton = 11064;
constexpr int kAliveCheckButton = 11070;
constexpr int kMaskButton = 11071;
// The sender page: fields without a setting of their own (the buttons above read them) and
// the play speed, which is a floating-point setting.
constexpr int kPlaySpeed = 11045;
constexpr int kPlayStartTime = 11047;
constexpr int kCameraIdText = 11053;
constexpr int kMaskText = 11072;
// The sender page: radio button runs.
constexpr int kProxySystem = 11028;
constexpr int kProxyDirect = 11034;
constexpr int kProxyNamed = 11035;
constexpr int kProxyAddress = 11029;
constexpr int kProxyPort = 11030;
constexpr int kDirectionNone = 11042;
constexpr int kDirectionForward = 11043;
constexpr int kDirectionBackward = 11044;
constexpr int kBlackWhiteFirst = 11055;
constexpr int kBlackWhiteLast = 11059;

using lumora::pages::FieldTable;
using lumora::pages::kTextSize;
using lumora::pages::NumberField;
using lumora::pages::ReadNumber;
using lumora::pages::ShowNumber;
using lumora::pages::TextField;

// Null when `id` is no such field of that page.
const NumberField<IJpegHttpReceiver>* FindReceiverNumber(int id);
const TextField<IJpegHttpReceiver>* FindReceiverText(int id);
const NumberField<IJpegHttpSender>* FindSenderNumber(int id);
const TextField<IJpegHttpSender>* FindSenderText(int id);

FieldTable<NumberField<IJpegHttpReceiver>> ReceiverNumbers();
FieldTable<TextField<IJpegHttpReceiver>> ReceiverTexts();
FieldTable<NumberField<IJpegHttpSender>> SenderNumbers();
FieldTable<TextField<IJpegHttpSender>> SenderTexts();

}  // namespace jpeghttppage
