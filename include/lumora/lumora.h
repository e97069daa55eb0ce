// Everything a host includes to use the module: class identifiers, private media types and the
// filters' custom interfaces.
#pragma once

#include "lumora/class_ids.h"
#include "lumora/media_types.h"
#include "lumora/jpeg_decoder.h"
#include "lumora/jpeg_in_adapter.h"
#include "lumora/raw_data_receiver.h"
#include "lumora/host_sinks.h"
#include "lumora/secure_transport.h"
#include "lumora/jpeg_http_receiver.h"
#include "lumora/rtp_receiver.h"
#include "lumora/rtsp_receiver.h"
#include "lumora/rtp_payload_handlers.h"
#include "lumora/h264_rtp_rph.h"
#include "lumora/mp4_rtp_rph.h"
#include "lumora/g726_rtp_rph.h"
#include "lumora/qmx_decoder.h"
#include "lumora/g726_rtp_sph.h"
#include "lumora/rtp_sender.h"
#include "lumora/qmx_http_receiver.h"
#include "lumora/wzf_file_reader.h"
