#include "jpeg/http_receiver/pages/jpeg_http_pages_fields.h"

namespace jpeghttppage {
namespace {

using ReceiverNumber = NumberField<IJpegHttpReceiver>;
using ReceiverText = TextField<IJpegHttpReceiver>;
using SenderNumber = NumberField<IJpegHttpSender>;
using SenderText = TextField<IJpegHttpSender>;
using R = IJpegHttpReceiver;
using S = IJpegHttpSender;

const ReceiverNumber kReceiverNumbers[] = {
    {kReceiverProxyMode, &R::get_ProxyMode, &R::put_ProxyMode},
    {kReceiverHttpPort, &R::get_HttpPort, &R::put_HttpPort},
    {kReceiverRetryCount, &R::get_RetryCount, &R::put_RetryCount},
    {kReceiverRetryInterval, &R::get_RetryInterval, &R::put_RetryInterval},
    {kReceiverTimeout, &R::get_HttpTimeout, &R::put_HttpTimeout},
    {kReceiverProxyPort, &R::get_ProxyPort, &R::put_ProxyPort},
};

const ReceiverText kReceiverTexts[] = {
    {kReceiverLiveStartUrl, &R::get_LiveStartUrl, &R::put_LiveStartUrl},
    {kReceiverLiveStopUrl, &R::get_LiveStopUrl, &R::put_LiveStopUrl},
    {kReceiverProxyAddress, &R::get_ProxyAddress, &R::put_ProxyAddress},
};

const SenderNumber kSenderNumbers[] = {
    {11027, &S::get_HttpPort, &S::put_HttpPort},
    {11031, &S::get_RetryCount, &S::put_RetryCount},
    {11032, &S::get_RetryInterval, &S::put_RetryInterval},
    {11033, &S::get_HttpTimeout, &S::put_HttpTimeout},
    {11025, &S::get_AliveCheckInterval, &S::put_AliveCheckInterval},
    {kProxyPort, &S::get_ProxyPort, &S::put_ProxyPort},
    {11046, &S::get_StepMode, &S::put_StepMode},
    {11054, &S::get_FrameInterval, &S::put_FrameInterval},
};

const SenderText kSenderTexts[] = {
    {11018, &S::get_SessionId, &S::put_SessionId},
    {11024, &S::get_UserName, &S::put_UserName},
    {11022, &S::get_Password, &S::put_Password},
    {11021, &S::get_LoginKey, &S::put_LoginKey},
    {11019, &S::get_LoginPageUrl, &S::put_LoginPageUrl},
    {11015, &S::get_LoginUrl, &S::put_LoginUrl},
    {11016, &S::get_LogoutUrl, &S::put_LogoutUrl},
    {11037, &S::get_LiveStartUrl, &S::put_LiveStartUrl},
    {11017, &S::get_LiveStreamUrl, &S::put_LiveStreamUrl},
    {11020, &S::get_LiveStopUrl, &S::put_LiveStopUrl},
    {11039, &S::get_PlayUrl1, &S::put_PlayUrl1},
    {11051, &S::get_PlayRateUrl, &S::put_PlayRateUrl},
    {11067, &S::get_PlayUrl2, &S::put_PlayUrl2},
    {11068, &S::get_PlayUrl3, &S::put_PlayUrl3},
    {11040, &S::get_PlayUrl4, &S::put_PlayUrl4},
    {11048, &S::get_PlayUrl5, &S::put_PlayUrl5},
    {11050, &S::get_PlayUrl6, &S::put_PlayUrl6},
    {11036, &S::get_CommandUrl, &S::put_CommandUrl},
    {11041, &S::get_StopPlayUrl, &S::put_StopPlayUrl},
    {11060, &S::get_PrevFrameUrl, &S::put_PrevFrameUrl},
    {11061, &S::get_NextFrameUrl, &S::put_NextFrameUrl},
    {11065, &S::get_PlayFromPictureAltUrl, &S::put_PlayFromPictureAltUrl},
    {11066, &S::get_PlayFromPictureUrl, &S::put_PlayFromPictureUrl},
    {11026, &S::get_SettingsUrl, &S::put_SettingsUrl},
    {11069, &S::get_MaskUrl, &S::put_MaskUrl},
    {11023, &S::get_AliveCheckUrl, &S::put_AliveCheckUrl},
    {kProxyAddress, &S::get_ProxyAddress, &S::put_ProxyAddress},
    {11049, &S::get_CameraIdUrl, &S::put_CameraIdUrl},
    {11052, &S::get_BlackWhiteUrl, &S::put_BlackWhiteUrl},
};

}  // namespace

using lumora::pages::FindField;
using lumora::pages::TableOf;

const NumberField<IJpegHttpReceiver>* FindReceiverNumber(int id) { return FindField(TableOf(kReceiverNumbers), id); }
const TextField<IJpegHttpReceiver>* FindReceiverText(int id) { return FindField(TableOf(kReceiverTexts), id); }
const NumberField<IJpegHttpSender>* FindSenderNumber(int id) { return FindField(TableOf(kSenderNumbers), id); }
const TextField<IJpegHttpSender>* FindSenderText(int id) { return FindField(TableOf(kSenderTexts), id); }

FieldTable<NumberField<IJpegHttpReceiver>> ReceiverNumbers() { return TableOf(kReceiverNumbers); }
FieldTable<TextField<IJpegHttpReceiver>> ReceiverTexts() { return TableOf(kReceiverTexts); }
FieldTable<NumberField<IJpegHttpSender>> SenderNumbers() { return TableOf(kSenderNumbers); }
FieldTable<TextField<IJpegHttpSender>> SenderTexts() { return TableOf(kSenderTexts); }

}  // namespace jpeghttppage
