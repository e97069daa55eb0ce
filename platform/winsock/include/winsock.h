// The Winsock 1.1 header name. Version 1.1 numbered the IPPROTO_IP multicast options
// differently; programs here are built with the Winsock 2 names and values, so this header
// is Winsock 2's.
#pragma once

#include <winsock2.h>
