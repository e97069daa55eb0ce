// Class identifiers of every class the module serves, in the order of its class table.
// Hosts create the filters and property pages by these identifiers.
#pragma once

#include <objbase.h>

// 0: "H264 RTP RPH QX" (filter), {8F49A350-3E4E-489D-8072-8C9D74270738}
DEFINE_GUID(CLSID_H264RtpRphQx, 0x8f49a350, 0x3e4e, 0x489d, 0x80, 0x72, 0x8c, 0x9d, 0x74, 0x27, 0x07, 0x38);
// 1: "H264 RTP RPH Property Page" (page), {D6CEEDAA-F644-42EC-BA62-D1C433A6D9EB}
DEFINE_GUID(CLSID_H264RtpRphPropertyPage, 0xd6ceedaa, 0xf644, 0x42ec, 0xba, 0x62, 0xd1, 0xc4, 0x33, 0xa6, 0xd9, 0xeb);
// 2: "H264 RTP RPH Property Page Log" (page), {98638844-6A41-49E5-A0E3-2FE6F68B1EC8}
DEFINE_GUID(CLSID_H264RtpRphPropertyPageLog, 0x98638844, 0x6a41, 0x49e5, 0xa0, 0xe3, 0x2f, 0xe6, 0xf6, 0x8b, 0x1e, 0xc8);
// 3: "WZF File Reader QX" (filter), {0196C479-6F98-45F8-8181-2ECDCA69777A}
DEFINE_GUID(CLSID_WzfFileReaderQx, 0x0196c479, 0x6f98, 0x45f8, 0x81, 0x81, 0x2e, 0xcd, 0xca, 0x69, 0x77, 0x7a);
// 4: "WZF File Reader Property Page" (page), {8DE21262-CC08-4F30-B8AD-333CE89ED74C}
DEFINE_GUID(CLSID_WzfFileReaderPropertyPage, 0x8de21262, 0xcc08, 0x4f30, 0xb8, 0xad, 0x33, 0x3c, 0xe8, 0x9e, 0xd7, 0x4c);
// 5: "QMX Decoder QX" (filter), {4BDCDC4F-1523-4446-8CFA-58A4DE63751F}
DEFINE_GUID(CLSID_QmxDecoder, 0x4bdcdc4f, 0x1523, 0x4446, 0x8c, 0xfa, 0x58, 0xa4, 0xde, 0x63, 0x75, 0x1f);
// 6: "QMX Decoder Property Page" (page), {5B2711FD-5AC8-4902-99D9-1983FB664F79}
DEFINE_GUID(CLSID_QmxDecoderProperties, 0x5b2711fd, 0x5ac8, 0x4902, 0x99, 0xd9, 0x19, 0x83, 0xfb, 0x66, 0x4f, 0x79);
// 7: "QMX HTTP Receiver QX" (filter), {9C5A1EC7-5E0E-49E1-BB0E-74F935FEBD41}
DEFINE_GUID(CLSID_QmxHttpReceiver, 0x9c5a1ec7, 0x5e0e, 0x49e1, 0xbb, 0x0e, 0x74, 0xf9, 0x35, 0xfe, 0xbd, 0x41);
// 8: "QMX HTTP Receiver Property Page" (page), {DA5858A1-A65E-46E1-910D-CF19ED600757}
DEFINE_GUID(CLSID_QmxHttpReceiverProperties, 0xda5858a1, 0xa65e, 0x46e1, 0x91, 0x0d, 0xcf, 0x19, 0xed, 0x60, 0x07, 0x57);
// 9: "MPEG-4 HTTP Receiver QXKO" (filter), {F664B47C-F073-4DC2-BFC3-F11BB2B08F8E}
DEFINE_GUID(CLSID_Mpeg4HttpReceiverQxko, 0xf664b47c, 0xf073, 0x4dc2, 0xbf, 0xc3, 0xf1, 0x1b, 0xb2, 0xb0, 0x8f, 0x8e);
// 10: "HTTP Receiver Property Page" (page), {1FB1D2C9-659B-4FE0-B366-128779906E1D}
DEFINE_GUID(CLSID_HttpReceiverPropertyPage, 0x1fb1d2c9, 0x659b, 0x4fe0, 0xb3, 0x66, 0x12, 0x87, 0x79, 0x90, 0x6e, 0x1d);
// 11: "JPEG Decoder QXKO" (filter), {8FE36E61-15BE-450E-BB00-549002F26773}
DEFINE_GUID(CLSID_JpegDecoderQxko, 0x8fe36e61, 0x15be, 0x450e, 0xbb, 0x00, 0x54, 0x90, 0x02, 0xf2, 0x67, 0x73);
// 12: "JPEG Decoder Property Page" (page), {5D6BFC14-A7C5-4FCA-9E09-32459C591FB9}
DEFINE_GUID(CLSID_JpegDecoderPropertyPage, 0x5d6bfc14, 0xa7c5, 0x4fca, 0x9e, 0x09, 0x32, 0x45, 0x9c, 0x59, 0x1f, 0xb9);
// 13: "JPEG HTTP Receiver QXKO" (filter), {85DC6060-553C-4124-8FBA-3F2525878AC9}
DEFINE_GUID(CLSID_JpegHttpReceiverQxko, 0x85dc6060, 0x553c, 0x4124, 0x8f, 0xba, 0x3f, 0x25, 0x25, 0x87, 0x8a, 0xc9);
// 14: "JPEG HTTP Sender Property Page" (page), {45185ABB-7598-4C27-AB72-A340E40B9FF9}
DEFINE_GUID(CLSID_JpegHttpSenderPropertyPage, 0x45185abb, 0x7598, 0x4c27, 0xab, 0x72, 0xa3, 0x40, 0xe4, 0x0b, 0x9f, 0xf9);
// 15: "JPEG HTTP Receiver Property Page" (page), {10FD8B05-7E14-4165-A68F-E7CAD1033A00}
DEFINE_GUID(CLSID_JpegHttpReceiverPropertyPage, 0x10fd8b05, 0x7e14, 0x4165, 0xa6, 0x8f, 0xe7, 0xca, 0xd1, 0x03, 0x3a, 0x00);
// 16: "JPEG HTTP Receiver QXCAM" (filter), {C5F51525-0FE3-4D44-A491-8C997A101A7A}
DEFINE_GUID(CLSID_JpegHttpReceiverQxcam, 0xc5f51525, 0x0fe3, 0x4d44, 0xa4, 0x91, 0x8c, 0x99, 0x7a, 0x10, 0x1a, 0x7a);
// 17: "JPEG HTTP Sender Property Page" (page), {C07B722B-49E7-4237-880F-18607A953B23}
DEFINE_GUID(CLSID_JpegHttpSenderPropertyPageCam, 0xc07b722b, 0x49e7, 0x4237, 0x88, 0x0f, 0x18, 0x60, 0x7a, 0x95, 0x3b, 0x23);
// 18: "JPEG HTTP Receiver Property Page" (page), {33CCF899-4894-49AB-9B3E-F9B4FD421224}
DEFINE_GUID(CLSID_JpegHttpReceiverPropertyPageCam, 0x33ccf899, 0x4894, 0x49ab, 0x9b, 0x3e, 0xf9, 0xb4, 0xfd, 0x42, 0x12, 0x24);
// 19: "JPEG VKF File Reader QX" (filter), {C31E3B22-DBFB-44B0-A65B-B7389C57C44A}
DEFINE_GUID(CLSID_JpegVkfFileReaderQx, 0xc31e3b22, 0xdbfb, 0x44b0, 0xa6, 0x5b, 0xb7, 0x38, 0x9c, 0x57, 0xc4, 0x4a);
// 20: "JPEG VKF File Reader Property Page" (page), {26B25F41-E05E-4322-9B01-1C6EFFD50136}
DEFINE_GUID(CLSID_JpegVkfFileReaderPropertyPage, 0x26b25f41, 0xe05e, 0x4322, 0x9b, 0x01, 0x1c, 0x6e, 0xff, 0xd5, 0x01, 0x36);
// 21: "Mp4 Rtp Rph QX" (filter), {E2AA5718-5570-4880-A20A-DA8011B1C774}
DEFINE_GUID(CLSID_Mp4RtpRphQx, 0xe2aa5718, 0x5570, 0x4880, 0xa2, 0x0a, 0xda, 0x80, 0x11, 0xb1, 0xc7, 0x74);
// 22: "MPEG-4 RTP RPH Property Page" (page), {5D2AF247-A16B-4810-A45C-F32F971EA8C2}
DEFINE_GUID(CLSID_Mpeg4RtpRphPropertyPage, 0x5d2af247, 0xa16b, 0x4810, 0xa4, 0x5c, 0xf3, 0x2f, 0x97, 0x1e, 0xa8, 0xc2);
// 23: "MPEG-4 RTP RPH Property Page Log" (page), {A20EEF58-FC2C-4862-A1C3-7F9B3DAB1C51}
DEFINE_GUID(CLSID_Mpeg4RtpRphPropertyPageLog, 0xa20eef58, 0xfc2c, 0x4862, 0xa1, 0xc3, 0x7f, 0x9b, 0x3d, 0xab, 0x1c, 0x51);
// 24: "RTP Receiver QX" (filter), {9828F726-3628-4CD4-ADD9-FD4A495AE655}
DEFINE_GUID(CLSID_RtpReceiverQx, 0x9828f726, 0x3628, 0x4cd4, 0xad, 0xd9, 0xfd, 0x4a, 0x49, 0x5a, 0xe6, 0x55);
// 25: "RTP Receiver Property Page ( RTP )" (page), {C1D72D43-17A6-4BEA-9B64-16B180DAB902}
DEFINE_GUID(CLSID_RtpReceiverPropertyPageRtp, 0xc1d72d43, 0x17a6, 0x4bea, 0x9b, 0x64, 0x16, 0xb1, 0x80, 0xda, 0xb9, 0x02);
// 26: "RTP Receiver Property Page ( RTCP )" (page), {4AC512B3-1B8F-4F6E-9162-3E318AFF9A59}
DEFINE_GUID(CLSID_RtpReceiverPropertyPageRtcp, 0x4ac512b3, 0x1b8f, 0x4f6e, 0x91, 0x62, 0x3e, 0x31, 0x8a, 0xff, 0x9a, 0x59);
// 27: "RTP Receiver Property Page ( Log )" (page), {C6D51069-CCF5-485D-B677-EA087C4708B2}
DEFINE_GUID(CLSID_RtpReceiverPropertyPageLog, 0xc6d51069, 0xccf5, 0x485d, 0xb6, 0x77, 0xea, 0x08, 0x7c, 0x47, 0x08, 0xb2);
// 28: "RTP Receiver Property Page ( HTTP )" (page), {CD370880-1FB6-45F7-8F13-A21BC0FD82CF}
DEFINE_GUID(CLSID_RtpReceiverPropertyPageHttp, 0xcd370880, 0x1fb6, 0x45f7, 0x8f, 0x13, 0xa2, 0x1b, 0xc0, 0xfd, 0x82, 0xcf);
// 29: "RTP Receiver TRCAM" (filter), {6482F0D5-FF13-4798-AA3D-C855621CAD42}
DEFINE_GUID(CLSID_RtpReceiverTrcam, 0x6482f0d5, 0xff13, 0x4798, 0xaa, 0x3d, 0xc8, 0x55, 0x62, 0x1c, 0xad, 0x42);
// 30: "RTP Receiver Property Page ( RTP )" (page), {8851A2B5-FCBF-479D-958A-5EF5A13C8186}
DEFINE_GUID(CLSID_RtpReceiverPropertyPageRtpCam, 0x8851a2b5, 0xfcbf, 0x479d, 0x95, 0x8a, 0x5e, 0xf5, 0xa1, 0x3c, 0x81, 0x86);
// 31: "RTP Receiver Property Page ( RTCP )" (page), {A09C66C3-882A-4125-8AC2-8BB2593E4F23}
DEFINE_GUID(CLSID_RtpReceiverPropertyPageRtcpCam, 0xa09c66c3, 0x882a, 0x4125, 0x8a, 0xc2, 0x8b, 0xb2, 0x59, 0x3e, 0x4f, 0x23);
// 32: "RTP Receiver Property Page ( Log )" (page), {C184A8B9-CEB8-42B6-B7E3-0F41B218EE51}
DEFINE_GUID(CLSID_RtpReceiverPropertyPageLogCam, 0xc184a8b9, 0xceb8, 0x42b6, 0xb7, 0xe3, 0x0f, 0x41, 0xb2, 0x18, 0xee, 0x51);
// 33: "RTP Receiver Property Page ( HTTP )" (page), {3FFD905B-1AEE-4ECE-9618-B3E9594CF8E1}
DEFINE_GUID(CLSID_RtpReceiverPropertyPageHttpCam, 0x3ffd905b, 0x1aee, 0x4ece, 0x96, 0x18, 0xb3, 0xe9, 0x59, 0x4c, 0xf8, 0xe1);
// 34: "VKF File Reader" (filter), {14478300-AC15-4D27-9EDE-2EBD04FAD77C}
DEFINE_GUID(CLSID_VkfFileReader, 0x14478300, 0xac15, 0x4d27, 0x9e, 0xde, 0x2e, 0xbd, 0x04, 0xfa, 0xd7, 0x7c);
// 35: "VKF File Reader Property Page" (page), {B9A10106-78A1-475C-98D3-FCCA57CCEB0C}
DEFINE_GUID(CLSID_VkfFileReaderPropertyPage, 0xb9a10106, 0x78a1, 0x475c, 0x98, 0xd3, 0xfc, 0xca, 0x57, 0xcc, 0xeb, 0x0c);
// 36: "MP4 File Reader" (filter), {E4866CA5-A338-492A-99BF-AA8406E03D5C}
DEFINE_GUID(CLSID_Mp4FileReader, 0xe4866ca5, 0xa338, 0x492a, 0x99, 0xbf, 0xaa, 0x84, 0x06, 0xe0, 0x3d, 0x5c);
// 37: "MP4FileReader Property Page" (page), {71FCADDB-66F2-4CA4-9661-D1EEAF896516}
DEFINE_GUID(CLSID_Mp4FileReaderPropertyPage, 0x71fcaddb, 0x66f2, 0x4ca4, 0x96, 0x61, 0xd1, 0xee, 0xaf, 0x89, 0x65, 0x16);
// 38: "Playback QX" (filter), {C1AD54A3-B3D7-44F6-ABE7-B5DD1954FB6B}
DEFINE_GUID(CLSID_PlaybackQx, 0xc1ad54a3, 0xb3d7, 0x44f6, 0xab, 0xe7, 0xb5, 0xdd, 0x19, 0x54, 0xfb, 0x6b);
// 39: "Playback Property Page" (page), {350EC01D-90AA-4AD0-A028-4377A7A3CE09}
DEFINE_GUID(CLSID_PlaybackPropertyPage, 0x350ec01d, 0x90aa, 0x4ad0, 0xa0, 0x28, 0x43, 0x77, 0xa7, 0xa3, 0xce, 0x09);
// 40: "RawDataReceiver" (filter), {A5823DBB-35B4-403B-8993-F8B416A44231}
DEFINE_GUID(CLSID_RawDataReceiver, 0xa5823dbb, 0x35b4, 0x403b, 0x89, 0x93, 0xf8, 0xb4, 0x16, 0xa4, 0x42, 0x31);
// 41: "RawData Receiver Property Page" (page), {7938D97D-F95B-403F-A13C-EA681DB7CCB8}
DEFINE_GUID(CLSID_RawDataReceiverPropertyPage, 0x7938d97d, 0xf95b, 0x403f, 0xa1, 0x3c, 0xea, 0x68, 0x1d, 0xb7, 0xcc, 0xb8);
// 42: "G726HTTP Receiver" (filter), {2B74AC8A-0C5F-4BB6-B175-D1C9AD56A17C}
DEFINE_GUID(CLSID_G726HttpReceiver, 0x2b74ac8a, 0x0c5f, 0x4bb6, 0xb1, 0x75, 0xd1, 0xc9, 0xad, 0x56, 0xa1, 0x7c);
// 43: "G726HTTP Receiver Property Page" (page), {F4AF7B74-83C4-4B01-8F39-D7AD6E80A393}
DEFINE_GUID(CLSID_G726HttpReceiverPropertyPage, 0xf4af7b74, 0x83c4, 0x4b01, 0x8f, 0x39, 0xd7, 0xad, 0x6e, 0x80, 0xa3, 0x93);
// 44: "G726 HTTP Receiver Play" (filter), {305406EC-5029-410E-BAD0-018FE97B85D7}
DEFINE_GUID(CLSID_G726HttpReceiverPlay, 0x305406ec, 0x5029, 0x410e, 0xba, 0xd0, 0x01, 0x8f, 0xe9, 0x7b, 0x85, 0xd7);
// 45: "G726 HTTP Receiver Play Property Page" (page), {30D586F5-6068-46B3-B3AC-988D97A56C21}
DEFINE_GUID(CLSID_G726HttpReceiverPlayPropertyPage, 0x30d586f5, 0x6068, 0x46b3, 0xb3, 0xac, 0x98, 0x8d, 0x97, 0xa5, 0x6c, 0x21);
// 46: "HTTP Sender" (filter), {2739582B-0904-4DE6-BBF5-4A550E8EBE98}
DEFINE_GUID(CLSID_HttpSender, 0x2739582b, 0x0904, 0x4de6, 0xbb, 0xf5, 0x4a, 0x55, 0x0e, 0x8e, 0xbe, 0x98);
// 47: "G726 RTP RPH Filter" (filter), {758D5DFB-0BBC-47CF-93EE-A65F9732BCC6}
DEFINE_GUID(CLSID_G726RtpRphFilter, 0x758d5dfb, 0x0bbc, 0x47cf, 0x93, 0xee, 0xa6, 0x5f, 0x97, 0x32, 0xbc, 0xc6);
// 48: "G726 RTP RPH Property Page" (page), {09AB3869-28FC-487C-8E76-D587B902BBB2}
DEFINE_GUID(CLSID_G726RtpRphPropertyPage, 0x09ab3869, 0x28fc, 0x487c, 0x8e, 0x76, 0xd5, 0x87, 0xb9, 0x02, 0xbb, 0xb2);
// 49: "G726 RTP RPH Property Page Log" (page), {8E24659D-3724-4017-BA74-50CB451188FB}
DEFINE_GUID(CLSID_G726RtpRphPropertyPageLog, 0x8e24659d, 0x3724, 0x4017, 0xba, 0x74, 0x50, 0xcb, 0x45, 0x11, 0x88, 0xfb);
// 50: "G726 RTP SPH Filter" (filter), {533662A5-AAE2-41A5-B53B-997D19D3284E}
DEFINE_GUID(CLSID_G726RtpSphFilter, 0x533662a5, 0xaae2, 0x41a5, 0xb5, 0x3b, 0x99, 0x7d, 0x19, 0xd3, 0x28, 0x4e);
// 51: "G726 RTP SPH Property Page" (page), {2505EF14-A645-40B1-8BFE-545E9F8CE47D}
DEFINE_GUID(CLSID_G726RtpSphPropertyPage, 0x2505ef14, 0xa645, 0x40b1, 0x8b, 0xfe, 0x54, 0x5e, 0x9f, 0x8c, 0xe4, 0x7d);
// 52: "G726 RTP SPH Property Page Log" (page), {C5D38569-6C1D-4180-A0E6-460A7B369A17}
DEFINE_GUID(CLSID_G726RtpSphPropertyPageLog, 0xc5d38569, 0x6c1d, 0x4180, 0xa0, 0xe6, 0x46, 0x0a, 0x7b, 0x36, 0x9a, 0x17);
// 53: "DOVL RTP Sender" (filter), {F0133D7A-7397-4CC8-9E83-2FE5CDBD45B4}
DEFINE_GUID(CLSID_DovlRtpSender, 0xf0133d7a, 0x7397, 0x4cc8, 0x9e, 0x83, 0x2f, 0xe5, 0xcd, 0xbd, 0x45, 0xb4);
// 54: "DOVL RTP Sender Property Page (RTP)" (page), {4DD99E59-E3C3-436E-A1AC-2958D737A54B}
DEFINE_GUID(CLSID_DovlRtpSenderPropertyPageRtp, 0x4dd99e59, 0xe3c3, 0x436e, 0xa1, 0xac, 0x29, 0x58, 0xd7, 0x37, 0xa5, 0x4b);
// 55: "DOVL RTP Sender Property Page (RTCP)" (page), {559AAED8-858A-4348-B44B-A9B2338AF64B}
DEFINE_GUID(CLSID_DovlRtpSenderPropertyPageRtcp, 0x559aaed8, 0x858a, 0x4348, 0xb4, 0x4b, 0xa9, 0xb2, 0x33, 0x8a, 0xf6, 0x4b);
// 56: "DOVL RTP Sender Property Page (Log)" (page), {F66ED39D-5CF9-4485-9045-E71CCCD79245}
DEFINE_GUID(CLSID_DovlRtpSenderPropertyPageLog, 0xf66ed39d, 0x5cf9, 0x4485, 0x90, 0x45, 0xe7, 0x1c, 0xcc, 0xd7, 0x92, 0x45);
// 57: "VKSFileReader" (filter), {7AF682EC-02B5-4E09-9458-B9556494BA9B}
DEFINE_GUID(CLSID_VksFileReader, 0x7af682ec, 0x02b5, 0x4e09, 0x94, 0x58, 0xb9, 0x55, 0x64, 0x94, 0xba, 0x9b);
// 58: "RTSP Receiver" (filter), {7AA1FA60-1F6A-431C-975D-C627A3512951}
DEFINE_GUID(CLSID_RtspReceiver, 0x7aa1fa60, 0x1f6a, 0x431c, 0x97, 0x5d, 0xc6, 0x27, 0xa3, 0x51, 0x29, 0x51);
// 59: "RTSP Receiver Property Page" (page), {5181FF8B-F065-4359-92EE-E744686CA8E2}
DEFINE_GUID(CLSID_RtspReceiverPropertyPage, 0x5181ff8b, 0xf065, 0x4359, 0x92, 0xee, 0xe7, 0x44, 0x68, 0x6c, 0xa8, 0xe2);
// 60: "HTTP Receiver Push" (filter), {EF890556-8095-4163-BCDB-862B3689EA77}
DEFINE_GUID(CLSID_HttpReceiverPush, 0xef890556, 0x8095, 0x4163, 0xbc, 0xdb, 0x86, 0x2b, 0x36, 0x89, 0xea, 0x77);
// 61: "HTTP Receiver Push Property Page" (page), {42E806F9-6EFB-44B5-8E1F-B98FD005EB71}
DEFINE_GUID(CLSID_HttpReceiverPushPropertyPage, 0x42e806f9, 0x6efb, 0x44b5, 0x8e, 0x1f, 0xb9, 0x8f, 0xd0, 0x05, 0xeb, 0x71);
// 62: "PlaybackAudio QX" (filter), {48F0D722-0C84-40C6-8E78-D32BB2B5BC7A}
DEFINE_GUID(CLSID_PlaybackAudioQx, 0x48f0d722, 0x0c84, 0x40c6, 0x8e, 0x78, 0xd3, 0x2b, 0xb2, 0xb5, 0xbc, 0x7a);
// 63: "PlaybackAudio Property Page" (page), {205C0974-D972-4D8D-8B13-5A11821B0704}
DEFINE_GUID(CLSID_PlaybackAudioPropertyPage, 0x205c0974, 0xd972, 0x4d8d, 0x8b, 0x13, 0x5a, 0x11, 0x82, 0x1b, 0x07, 0x04);
// 64: "JpegInAdapter" (filter), {0CBA0757-E887-4554-93C8-0EE893963032}
DEFINE_GUID(CLSID_JpegInAdapter, 0x0cba0757, 0xe887, 0x4554, 0x93, 0xc8, 0x0e, 0xe8, 0x93, 0x96, 0x30, 0x32);
// 65: "H264 RTP RPH Stream" (filter), {C532007A-3F2D-4B71-AB99-4EF299141A6F}
DEFINE_GUID(CLSID_H264RtpRphStream, 0xc532007a, 0x3f2d, 0x4b71, 0xab, 0x99, 0x4e, 0xf2, 0x99, 0x14, 0x1a, 0x6f);
// 66: "H264 RTP RPH Stream Property Page" (page), {684D93E6-DB9D-4813-884F-7A33CBFAD124}
DEFINE_GUID(CLSID_H264RtpRphStreamPropertyPage, 0x684d93e6, 0xdb9d, 0x4813, 0x88, 0x4f, 0x7a, 0x33, 0xcb, 0xfa, 0xd1, 0x24);
// 67: "H264 RTP RPH Stream Property Page Log" (page), {C80A7CF1-1EC2-41E4-A6D6-00F4B699D500}
DEFINE_GUID(CLSID_H264RtpRphStreamPropertyPageLog, 0xc80a7cf1, 0x1ec2, 0x41e4, 0xa6, 0xd6, 0x00, 0xf4, 0xb6, 0x99, 0xd5, 0x00);
// 68: "G726 RTP RPH Stream" (filter), {BA9C2168-3D10-4121-AE35-81D5557DABBE}
DEFINE_GUID(CLSID_G726RtpRphStream, 0xba9c2168, 0x3d10, 0x4121, 0xae, 0x35, 0x81, 0xd5, 0x55, 0x7d, 0xab, 0xbe);
// 69: "G726 RTP RPH Stream Property Page" (page), {BF1FBE43-A07C-4B9F-B495-C4F5A5F68671}
DEFINE_GUID(CLSID_G726RtpRphStreamPropertyPage, 0xbf1fbe43, 0xa07c, 0x4b9f, 0xb4, 0x95, 0xc4, 0xf5, 0xa5, 0xf6, 0x86, 0x71);
// 70: "G726 RTP RPH Stream Property Page Log" (page), {E9D9206B-2A52-4360-9F6F-19D2B931BBD9}
DEFINE_GUID(CLSID_G726RtpRphStreamPropertyPageLog, 0xe9d9206b, 0x2a52, 0x4360, 0x9f, 0x6f, 0x19, 0xd2, 0xb9, 0x31, 0xbb, 0xd9);

// The class table in order: X(index, name, stem, kind), where CLSID_<stem> is the class
// identifier and kind is filter or page. The module builds its class factory table from this
// list, and hosts use it to list the classes.
#define LUMORA_CLASS_TABLE(X) \
  X(0, "H264 RTP RPH QX", H264RtpRphQx, filter) \
  X(1, "H264 RTP RPH Property Page", H264RtpRphPropertyPage, page) \
  X(2, "H264 RTP RPH Property Page Log", H264RtpRphPropertyPageLog, page) \
  X(3, "WZF File Reader QX", WzfFileReaderQx, filter) \
  X(4, "WZF File Reader Property Page", WzfFileReaderPropertyPage, page) \
  X(5, "QMX Decoder QX", QmxDecoder, filter) \
  X(6, "QMX Decoder Property Page", QmxDecoderProperties, page) \
  X(7, "QMX HTTP Receiver QX", QmxHttpReceiver, filter) \
  X(8, "QMX HTTP Receiver Property Page", QmxHttpReceiverProperties, page) \
  X(9, "MPEG-4 HTTP Receiver QXKO", Mpeg4HttpReceiverQxko, filter) \
  X(10, "HTTP Receiver Property Page", HttpReceiverPropertyPage, page) \
  X(11, "JPEG Decoder QXKO", JpegDecoderQxko, filter) \
  X(12, "JPEG Decoder Property Page", JpegDecoderPropertyPage, page) \
  X(13, "JPEG HTTP Receiver QXKO", JpegHttpReceiverQxko, filter) \
  X(14, "JPEG HTTP Sender Property Page", JpegHttpSenderPropertyPage, page) \
  X(15, "JPEG HTTP Receiver Property Page", JpegHttpReceiverPropertyPage, page) \
  X(16, "JPEG HTTP Receiver QXCAM", JpegHttpReceiverQxcam, filter) \
  X(17, "JPEG HTTP Sender Property Page", JpegHttpSenderPropertyPageCam, page) \
  X(18, "JPEG HTTP Receiver Property Page", JpegHttpReceiverPropertyPageCam, page) \
  X(19, "JPEG VKF File Reader QX", JpegVkfFileReaderQx, filter) \
  X(20, "JPEG VKF File Reader Property Page", JpegVkfFileReaderPropertyPage, page) \
  X(21, "Mp4 Rtp Rph QX", Mp4RtpRphQx, filter) \
  X(22, "MPEG-4 RTP RPH Property Page", Mpeg4RtpRphPropertyPage, page) \
  X(23, "MPEG-4 RTP RPH Property Page Log", Mpeg4RtpRphPropertyPageLog, page) \
  X(24, "RTP Receiver QX", RtpReceiverQx, filter) \
  X(25, "RTP Receiver Property Page ( RTP )", RtpReceiverPropertyPageRtp, page) \
  X(26, "RTP Receiver Property Page ( RTCP )", RtpReceiverPropertyPageRtcp, page) \
  X(27, "RTP Receiver Property Page ( Log )", RtpReceiverPropertyPageLog, page) \
  X(28, "RTP Receiver Property Page ( HTTP )", RtpReceiverPropertyPageHttp, page) \
  X(29, "RTP Receiver TRCAM", RtpReceiverTrcam, filter) \
  X(30, "RTP Receiver Property Page ( RTP )", RtpReceiverPropertyPageRtpCam, page) \
  X(31, "RTP Receiver Property Page ( RTCP )", RtpReceiverPropertyPageRtcpCam, page) \
  X(32, "RTP Receiver Property Page ( Log )", RtpReceiverPropertyPageLogCam, page) \
  X(33, "RTP Receiver Property Page ( HTTP )", RtpReceiverPropertyPageHttpCam, page) \
  X(34, "VKF File Reader", VkfFileReader, filter) \
  X(35, "VKF File Reader Property Page", VkfFileReaderPropertyPage, page) \
  X(36, "MP4 File Reader", Mp4FileReader, filter) \
  X(37, "MP4FileReader Property Page", Mp4FileReaderPropertyPage, page) \
  X(38, "Playback QX", PlaybackQx, filter) \
  X(39, "Playback Property Page", PlaybackPropertyPage, page) \
  X(40, "RawDataReceiver", RawDataReceiver, filter) \
  X(41, "RawData Receiver Property Page", RawDataReceiverPropertyPage, page) \
  X(42, "G726HTTP Receiver", G726HttpReceiver, filter) \
  X(43, "G726HTTP Receiver Property Page", G726HttpReceiverPropertyPage, page) \
  X(44, "G726 HTTP Receiver Play", G726HttpReceiverPlay, filter) \
  X(45, "G726 HTTP Receiver Play Property Page", G726HttpReceiverPlayPropertyPage, page) \
  X(46, "HTTP Sender", HttpSender, filter) \
  X(47, "G726 RTP RPH Filter", G726RtpRphFilter, filter) \
  X(48, "G726 RTP RPH Property Page", G726RtpRphPropertyPage, page) \
  X(49, "G726 RTP RPH Property Page Log", G726RtpRphPropertyPageLog, page) \
  X(50, "G726 RTP SPH Filter", G726RtpSphFilter, filter) \
  X(51, "G726 RTP SPH Property Page", G726RtpSphPropertyPage, page) \
  X(52, "G726 RTP SPH Property Page Log", G726RtpSphPropertyPageLog, page) \
  X(53, "DOVL RTP Sender", DovlRtpSender, filter) \
  X(54, "DOVL RTP Sender Property Page (RTP)", DovlRtpSenderPropertyPageRtp, page) \
  X(55, "DOVL RTP Sender Property Page (RTCP)", DovlRtpSenderPropertyPageRtcp, page) \
  X(56, "DOVL RTP Sender Property Page (Log)", DovlRtpSenderPropertyPageLog, page) \
  X(57, "VKSFileReader", VksFileReader, filter) \
  X(58, "RTSP Receiver", RtspReceiver, filter) \
  X(59, "RTSP Receiver Property Page", RtspReceiverPropertyPage, page) \
  X(60, "HTTP Receiver Push", HttpReceiverPush, filter) \
  X(61, "HTTP Receiver Push Property Page", HttpReceiverPushPropertyPage, page) \
  X(62, "PlaybackAudio QX", PlaybackAudioQx, filter) \
  X(63, "PlaybackAudio Property Page", PlaybackAudioPropertyPage, page) \
  X(64, "JpegInAdapter", JpegInAdapter, filter) \
  X(65, "H264 RTP RPH Stream", H264RtpRphStream, filter) \
  X(66, "H264 RTP RPH Stream Property Page", H264RtpRphStreamPropertyPage, page) \
  X(67, "H264 RTP RPH Stream Property Page Log", H264RtpRphStreamPropertyPageLog, page) \
  X(68, "G726 RTP RPH Stream", G726RtpRphStream, filter) \
  X(69, "G726 RTP RPH Stream Property Page", G726RtpRphStreamPropertyPage, page) \
  X(70, "G726 RTP RPH Stream Property Page Log", G726RtpRphStreamPropertyPageLog, page)
