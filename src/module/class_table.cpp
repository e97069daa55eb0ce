// The class table: the 29 filters and 42 property pages the module serves, in the order
// hosts and the registry know them, with the filters' registration data.
#include "module/class_table.h"

#include "lumora/class_ids.h"
#include "lumora/media_types.h"
#include "module/class_factories.h"

namespace {

// Registered pin and type data only: the pins the filters create carry their own names and types.
const AMOVIESETUP_MEDIATYPE kTypes0_0[] = {{&GUID_NULL, &GUID_NULL}};
// The first number in these names is the entry's index in the class table, the second the position
// of the pin in that entry's pin array. kTypes0_1 therefore belongs to entry 0, pin 1, the output.
// Each pair is a major type and a subtype, and GUID_NULL in either place leaves that part open to
// a match with anything.
const AMOVIESETUP_MEDIATYPE kTypes0_1[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_H264Video}};
// A row gives the pin name, the flags rendered, output, zero and many, the filter and pin it
// connects to, then the number of types and the types. Only the second flag differs between rows
// here: FALSE for an input, TRUE for an output. The const_cast is there because the structure's
// name field is a pointer to non-const characters; the literal behind it must not be written to.
const AMOVIESETUP_PIN kPins0[] = {
    {const_cast<LPWSTR>(u"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, kTypes0_0},
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes0_1},
};
// The fields are class id, registered name, merit, pin count and pins. The count is written by
// hand and must equal the rows in the pin array: a larger number makes registration read past its
// end, a smaller one drops pins. Types, pins and setup stand in this order because each takes the
// address of the one before.
const AMOVIESETUP_FILTER kSetup0 = {&CLSID_H264RtpRphQx, u"H264 RTP RPH QX", 0x200000, 2, kPins0};
// Only the subtype is named here and the major type is left open, whereas the decoder's input in
// kTypes5_0 names both parts.
const AMOVIESETUP_MEDIATYPE kTypes3_0[] = {{&GUID_NULL, &MEDIASUBTYPE_QmxFrame}};
const AMOVIESETUP_PIN kPins3[] = {
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes3_0},
};
// A source: its single registered pin is an output, so the count is 1.
const AMOVIESETUP_FILTER kSetup3 = {&CLSID_WzfFileReaderQx, u"WZF File Reader QX", 0x200000, 1, kPins3};
const AMOVIESETUP_MEDIATYPE kTypes5_0[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_QmxFrame}};
// The output promises video but no particular subtype, so the registration does not tell which
// pixel formats the decoder can deliver.
const AMOVIESETUP_MEDIATYPE kTypes5_1[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_PIN kPins5[] = {
    {const_cast<LPWSTR>(u"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, kTypes5_0},
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes5_1},
};
const AMOVIESETUP_FILTER kSetup5 = {&CLSID_QmxDecoder, u"QMX Decoder QX", 0x200000, 2, kPins5};
const AMOVIESETUP_MEDIATYPE kTypes7_0[] = {{&GUID_NULL, &MEDIASUBTYPE_QmxFrame}};
const AMOVIESETUP_PIN kPins7[] = {
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes7_0},
};
const AMOVIESETUP_FILTER kSetup7 = {&CLSID_QmxHttpReceiver, u"QMX HTTP Receiver QX", 0x200000, 1, kPins7};
const AMOVIESETUP_MEDIATYPE kTypes9_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_PIN kPins9[] = {
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes9_0},
};
const AMOVIESETUP_FILTER kSetup9 = {&CLSID_Mpeg4HttpReceiverQxko, u"MPEG-4 HTTP Receiver QXKO", 0x200000, 1, kPins9};
const AMOVIESETUP_MEDIATYPE kTypes11_0[] = {{&MEDIATYPE_Video, &GUID_NULL}};
// The same content as kTypes11_0, kept as an array of its own so that the types of one pin can
// change without touching the other.
const AMOVIESETUP_MEDIATYPE kTypes11_1[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_PIN kPins11[] = {
    {const_cast<LPWSTR>(u"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, kTypes11_0},
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes11_1},
};
const AMOVIESETUP_FILTER kSetup11 = {&CLSID_JpegDecoderQxko, u"JPEG Decoder QXKO", 0x200000, 2, kPins11};
// No pins are registered, so the count must stay 0 to go with the null pointer. A search by pin
// media type finds nothing here to match. The entries without pins are also the ones with the
// higher merit, 0x600000 against 0x200000.
const AMOVIESETUP_FILTER kSetup13 = {&CLSID_JpegHttpReceiverQxko, u"JPEG HTTP Receiver QXKO", 0x600000, 0, nullptr};
const AMOVIESETUP_FILTER kSetup16 = {&CLSID_JpegHttpReceiverQxcam, u"JPEG HTTP Receiver QXCAM", 0x600000, 0, nullptr};
const AMOVIESETUP_MEDIATYPE kTypes19_0[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_JpegFrame}};
const AMOVIESETUP_PIN kPins19[] = {
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes19_0},
};
const AMOVIESETUP_FILTER kSetup19 = {&CLSID_JpegVkfFileReaderQx, u"JPEG VKF File Reader QX", 0x200000, 1, kPins19};
const AMOVIESETUP_MEDIATYPE kTypes21_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_MEDIATYPE kTypes21_1[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_Mpeg4Video}};
const AMOVIESETUP_PIN kPins21[] = {
    {const_cast<LPWSTR>(u"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, kTypes21_0},
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes21_1},
};
const AMOVIESETUP_FILTER kSetup21 = {&CLSID_Mp4RtpRphQx, u"Mp4 Rtp Rph QX", 0x200000, 2, kPins21};
const AMOVIESETUP_MEDIATYPE kTypes24_0[] = {{&GUID_NULL, &GUID_NULL}};
// The name of the peer pin may be null, as it is here; other rows give the name "Input" or
// "Output".
const AMOVIESETUP_PIN kPins24[] = {
    {const_cast<LPWSTR>(u"Output0"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kTypes24_0},
};
const AMOVIESETUP_FILTER kSetup24 = {&CLSID_RtpReceiverQx, u"RTP Receiver QX", 0x200000, 1, kPins24};
const AMOVIESETUP_MEDIATYPE kTypes29_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_PIN kPins29[] = {
    {const_cast<LPWSTR>(u"Output0"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kTypes29_0},
};
const AMOVIESETUP_FILTER kSetup29 = {&CLSID_RtpReceiverTrcam, u"RTP Receiver TRCAM", 0x200000, 1, kPins29};
const AMOVIESETUP_MEDIATYPE kTypes34_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_PIN kPins34[] = {
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes34_0},
};
const AMOVIESETUP_FILTER kSetup34 = {&CLSID_VkfFileReader, u"VKF File Reader", 0x200000, 1, kPins34};
const AMOVIESETUP_MEDIATYPE kTypes36_0[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_H264Video}};
const AMOVIESETUP_MEDIATYPE kTypes36_1[] = {{&GUID_NULL, &GUID_NULL}};
// Two outputs under one name, told apart by their position and types: the first is H.264 video,
// the second is open to any type.
const AMOVIESETUP_PIN kPins36[] = {
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes36_0},
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes36_1},
};
const AMOVIESETUP_FILTER kSetup36 = {&CLSID_Mp4FileReader, u"MP4 File Reader", 0x200000, 2, kPins36};
const AMOVIESETUP_MEDIATYPE kTypes38_0[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_MEDIATYPE kTypes38_1[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_PIN kPins38[] = {
    {const_cast<LPWSTR>(u"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, kTypes38_0},
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes38_1},
};
const AMOVIESETUP_FILTER kSetup38 = {&CLSID_PlaybackQx, u"Playback QX", 0x200000, 2, kPins38};
const AMOVIESETUP_FILTER kSetup40 = {&CLSID_RawDataReceiver, u"RawDataReceiver", 0x600000, 0, nullptr};
const AMOVIESETUP_MEDIATYPE kTypes42_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_PIN kPins42[] = {
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes42_0},
};
const AMOVIESETUP_FILTER kSetup42 = {&CLSID_G726HttpReceiver, u"G726HTTP Receiver", 0x200000, 1, kPins42};
const AMOVIESETUP_MEDIATYPE kTypes44_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_PIN kPins44[] = {
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes44_0},
};
const AMOVIESETUP_FILTER kSetup44 = {&CLSID_G726HttpReceiverPlay, u"G726 HTTP Receiver Play", 0x200000, 1, kPins44};
const AMOVIESETUP_MEDIATYPE kTypes46_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_PIN kPins46[] = {
    {const_cast<LPWSTR>(u"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, kTypes46_0},
};
// A sink: its only registered pin is an input.
const AMOVIESETUP_FILTER kSetup46 = {&CLSID_HttpSender, u"HTTP Sender", 0x200000, 1, kPins46};
const AMOVIESETUP_MEDIATYPE kTypes47_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_MEDIATYPE kTypes47_1[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_PIN kPins47[] = {
    {const_cast<LPWSTR>(u"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, kTypes47_0},
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes47_1},
};
const AMOVIESETUP_FILTER kSetup47 = {&CLSID_G726RtpRphFilter, u"G726 RTP RPH Filter", 0x200000, 2, kPins47};
const AMOVIESETUP_MEDIATYPE kTypes50_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_MEDIATYPE kTypes50_1[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_PIN kPins50[] = {
    {const_cast<LPWSTR>(u"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, kTypes50_0},
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes50_1},
};
const AMOVIESETUP_FILTER kSetup50 = {&CLSID_G726RtpSphFilter, u"G726 RTP SPH Filter", 0x200000, 2, kPins50};
const AMOVIESETUP_MEDIATYPE kTypes53_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_PIN kPins53[] = {
    {const_cast<LPWSTR>(u"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, kTypes53_0},
};
const AMOVIESETUP_FILTER kSetup53 = {&CLSID_DovlRtpSender, u"DOVL RTP Sender", 0x200000, 1, kPins53};
const AMOVIESETUP_FILTER kSetup57 = {&CLSID_VksFileReader, u"VKSFileReader", 0x600000, 0, nullptr};
const AMOVIESETUP_MEDIATYPE kTypes58_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_MEDIATYPE kTypes58_1[] = {{&GUID_NULL, &GUID_NULL}};
// Both outputs share one name and leave their types fully open, so only their position separates
// them in the registration.
const AMOVIESETUP_PIN kPins58[] = {
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kTypes58_0},
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kTypes58_1},
};
const AMOVIESETUP_FILTER kSetup58 = {&CLSID_RtspReceiver, u"RTSP Receiver", 0x200000, 2, kPins58};
const AMOVIESETUP_MEDIATYPE kTypes60_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_PIN kPins60[] = {
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes60_0},
};
const AMOVIESETUP_FILTER kSetup60 = {&CLSID_HttpReceiverPush, u"HTTP Receiver Push", 0x200000, 1, kPins60};
const AMOVIESETUP_MEDIATYPE kTypes62_0[] = {{&MEDIATYPE_Audio, &GUID_NULL}};
// This pair of pins is limited to audio as the major type, with any subtype.
const AMOVIESETUP_MEDIATYPE kTypes62_1[] = {{&MEDIATYPE_Audio, &GUID_NULL}};
const AMOVIESETUP_PIN kPins62[] = {
    {const_cast<LPWSTR>(u"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, kTypes62_0},
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes62_1},
};
const AMOVIESETUP_FILTER kSetup62 = {&CLSID_PlaybackAudioQx, u"PlaybackAudio QX", 0x200000, 2, kPins62};
const AMOVIESETUP_MEDIATYPE kTypes64_0[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_JpegFrame}};
const AMOVIESETUP_PIN kPins64[] = {
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kTypes64_0},
};
const AMOVIESETUP_FILTER kSetup64 = {&CLSID_JpegInAdapter, u"JpegInAdapter", 0x200000, 1, kPins64};
const AMOVIESETUP_MEDIATYPE kTypes65_0[] = {{&GUID_NULL, &GUID_NULL}};
// The output is any video here, while entry 0 names the H.264 subtype for its output.
const AMOVIESETUP_MEDIATYPE kTypes65_1[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_PIN kPins65[] = {
    {const_cast<LPWSTR>(u"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, kTypes65_0},
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes65_1},
};
const AMOVIESETUP_FILTER kSetup65 = {&CLSID_H264RtpRphStream, u"H264 RTP RPH Stream", 0x200000, 2, kPins65};
const AMOVIESETUP_MEDIATYPE kTypes68_0[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_MEDIATYPE kTypes68_1[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_PIN kPins68[] = {
    {const_cast<LPWSTR>(u"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, kTypes68_0},
    {const_cast<LPWSTR>(u"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kTypes68_1},
};
const AMOVIESETUP_FILTER kSetup68 = {&CLSID_G726RtpRphStream, u"G726 RTP RPH Stream", 0x200000, 2, kPins68};

}  // namespace

// Pastes the index onto kSetup, so index 3 gives &kSetup3. A filter entry whose index has no such
// constant does not compile.
#define LUMORA_SETUP_filter(index) &kSetup##index
// A page has no filter data. With a null pointer the class library registers its COM class alone
// and adds nothing to the filter categories. This is also why the kSetup numbers may have gaps.
#define LUMORA_SETUP_page(index) nullptr
// Builds one row from a table entry: name, class id, creation function, no initialisation routine,
// and setup data. The kind must be the bare word filter or page, since it is pasted to choose one
// of the two macros above. The name must be a plain string literal, as the u prefix is pasted onto
// it. The class id comes from the stem but the setup from the index, and nothing checks that they
// agree: a wrong index that exists still compiles and registers another filter's data.
#define LUMORA_TEMPLATE(index, name, stem, kind) \
  {u##name, &CLSID_##stem, Create##stem, nullptr, LUMORA_SETUP_##kind(index)},

// The name and the external linkage are fixed by the DirectShow class library, which searches this
// array for a requested class id and walks it for registration. It must therefore stay outside the
// unnamed namespace. Rows follow the order of LUMORA_CLASS_TABLE; the index only selects the setup
// data and does not place the row.
CFactoryTemplate g_Templates[] = {LUMORA_CLASS_TABLE(LUMORA_TEMPLATE)};

// The class library reads this count to bound its loops over the array. Taking it from the array
// size keeps it right when entries are added or removed.
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
// Stops the build when the table and the constant in the header differ: 29 filters and 42 pages
// make 71. Adding or removing an entry means changing kClassTableEntries too.
static_assert(sizeof(g_Templates) / sizeof(g_Templates[0]) == kClassTableEntries);
