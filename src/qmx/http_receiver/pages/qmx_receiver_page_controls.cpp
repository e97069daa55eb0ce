#include "qmx/http_receiver/pages/qmx_receiver_page_controls.h"

namespace qmxpage {
namespace {

using Q = IQmxHttpReceiver;

const NumberField kNumbers[] = {
    {11027, &Q::get_Port, &Q::put_Port},
    {11031, &Q::get_RetryCount, &Q::put_RetryCount},
    {11032, &Q::get_RetryInterval, &Q::put_RetryInterval},
    {11033, &Q::get_Timeout, &Q::put_Timeout},
    {kProxyPort, &Q::get_ProxyPort, &Q::put_ProxyPort},
    {11025, &Q::get_KeepAliveInterval, &Q::put_KeepAliveInterval},
    {11044, &Q::get_WaitFactor, &Q::put_WaitFactor},
};

const TextField kTexts[] = {
    {kProxyServer, &Q::get_ProxyServer, &Q::put_ProxyServer},
    {11018, &Q::get_Uid, &Q::put_Uid},
    {11024, &Q::get_UserName, &Q::put_UserName},
    {11022, &Q::get_Password, &Q::put_Password},
    {11021, &Q::get_Key, &Q::put_Key},
    {11019, &Q::get_LoginUrl, &Q::put_LoginUrl},
    {11015, &Q::get_AuthUrl, &Q::put_AuthUrl},
    {11016, &Q::get_LogoutUrl, &Q::put_LogoutUrl},
    {11063, &Q::get_ScreenUrl, &Q::put_ScreenUrl},
    {11064, &Q::get_LiveStartUrl, &Q::put_LiveStartUrl},
    {11065, &Q::get_LiveStreamUrl, &Q::put_LiveStreamUrl},
    {11066, &Q::get_LiveStopUrl, &Q::put_LiveStopUrl},
    {11038, &Q::get_PlayFromTimeUrl, &Q::put_PlayFromTimeUrl},
    {11054, &Q::get_PlayUrl, &Q::put_PlayUrl},
    {11048, &Q::get_ReverseUrl, &Q::put_ReverseUrl},
    {11051, &Q::get_ForwardUrl, &Q::put_ForwardUrl},
    {11037, &Q::get_PlayStreamUrl, &Q::put_PlayStreamUrl},
    {11050, &Q::get_PlayStopUrl, &Q::put_PlayStopUrl},
    {11052, &Q::get_StepBackwardUrl, &Q::put_StepBackwardUrl},
    {11053, &Q::get_StepForwardUrl, &Q::put_StepForwardUrl},
    {11057, &Q::get_StepBackwardByTimeUrl, &Q::put_StepBackwardByTimeUrl},
    {11058, &Q::get_StepForwardByTimeUrl, &Q::put_StepForwardByTimeUrl},
    {11049, &Q::get_InfoUrl, &Q::put_InfoUrl},
    {7000, &Q::get_StatusUrl, &Q::put_StatusUrl},
    {11059, &Q::get_MaskUrl, &Q::put_MaskUrl},
    {11023, &Q::get_KeepAliveUrl, &Q::put_KeepAliveUrl},
};

const char* const kPlayModeNames[] = {"STOP", "PLAY", "BACKWARD", "FAST FORWARD", "REWIND", "PAUSE"};

}  // namespace

lumora::pages::FieldTable<NumberField> NumberFields() { return lumora::pages::TableOf(kNumbers); }
lumora::pages::FieldTable<TextField> TextFields() { return lumora::pages::TableOf(kTexts); }
const NumberField* FindNumberField(int id) { return lumora::pages::FindField(lumora::pages::TableOf(kNumbers), id); }
const TextField* FindTextField(int id) { return lumora::pages::FindField(lumora::pages::TableOf(kTexts), id); }

const char* PlayModeName(LONG mode) { return mode >= 0 && mode <= 5 ? kPlayModeNames[mode] : "UNKNOWN"; }

}  // namespace qmxpage
