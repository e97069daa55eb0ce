// The dialog resources and control numbers of the RTP receivers' four pages.
#pragma once

namespace rtppage {

// Dialog resources and title strings.
constexpr int kRtpDialog = 101;
constexpr int kRtpTitle = 306;
constexpr int kRtcpDialog = 102;
constexpr int kRtcpTitle = 307;
constexpr int kLogDialog = 103;
constexpr int kLogTitle = 308;
constexpr int kHttpDialog = 11036;
constexpr int kHttpTitle = 1102;

// RTP page.
constexpr int kMulticastCheck = 1002;
constexpr int kIpv6Check = 1003;
constexpr int kAddress4 = 1012;
constexpr int kAddress6 = 1017;
constexpr int kPort = 1016;
constexpr int kStartButton = 1013;
constexpr int kStopButton = 1014;

// RTCP page.
constexpr int kBandwidth = 1014;
constexpr int kMemberCount = 1010;
constexpr int kMemberList = 1012;
constexpr int kSenderCount = 1011;
constexpr int kSenderList = 1013;
constexpr int kShownSsrc = 1026;
// SDES items of types 1 to 7: CNAME, NAME, EMAIL, PHONE, LOC, TOOL, NOTE.
constexpr int kSdesFields[7] = {1015, 1016, 1018, 1024, 1021, 1022, 1019};

// HTTP page: buttons.
constexpr int kStatusText = 11001;
constexpr int kLoginButton = 11002;
constexpr int kLogoutButton = 11003;
constexpr int kDeviceInfoButton = 1001;
constexpr int kLiveStopButton = 1002;
constexpr int kStartReceiveButton = 1003;
constexpr int kStopReceiveButton = 1004;
constexpr int kExtraRequestButton = 11004;
constexpr int kIntervalButton = 11005;
constexpr int kCameraIdButton = 11006;
constexpr int kBlackWhiteButton = 11007;
constexpr int kHttpSenderButton = 11050;
constexpr int kMaskButton = 11051;
// HTTP page: the commands' arguments.
constexpr int kIntervalText = 11047;
constexpr int kCameraIdText = 11043;
constexpr int kMaskText = 11052;
constexpr int kBlackWhiteRadios[5] = {11042, 11044, 11045, 11046, 11048};
// HTTP page: proxy mode 0, 1, 2 and the named proxy's fields.
constexpr int kProxyRadios[3] = {11028, 11034, 11035};
constexpr int kProxyAddress = 11029;
constexpr int kProxyPort = 11030;

}  // namespace rtppage
