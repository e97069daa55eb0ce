// What the QMX recorders' text replies carry, read from a terminated reply of at most 65,535
// bytes: the login page's session identifier and scrambling key, the information lines, the
// play status and the model answer. A reply that lacks a searched text gives the defaults
// below; nothing is read past the reply.
#pragma once

#include <afx.h>

#include "common/settings_map.h"

// The login page or credential login reply: "UID=" and its number (read as atoi reads it,
// written back as "%d"; letters give 0), and the key of the script line
// "\t\t\tvar strKey = \"...\"" up to its closing quote (a key without one, or of more than
// 255 characters, is not taken).
struct QmxLoginReply {
  BOOL hasUid = FALSE;
  CString uid;
  BOOL hasKey = FALSE;
  CString key;
};
QmxLoginReply ReadQmxLoginReply(LPCSTR reply);

// NAME=VALUE lines (CR LF, CR or LF apart) of the information reply into `map`, emptied
// first; `length` bytes of `text` are read, no more.
void ReadQmxInformation(LPCSTR text, size_t length, CSettingsMap* map);

// The play status: the atoi value after "PLAY_MODE=", -1 without it; the value after
// "PLAY_SPEED=" when there is one.
struct QmxPlayStatusReply {
  LONG mode = -1;
  BOOL hasSpeed = FALSE;
  LONG speed = 0;
};
QmxPlayStatusReply ReadQmxPlayStatus(LPCSTR reply);

// The recorder model whose screen request is "SCREEN=90", looked for anywhere in the model
// reply; every other model, and a model reply without a name, gets "SCREEN=160".
constexpr char kQmxNarrowScreenModel[] = "QX-R9016";
BOOL QmxModelTakesNarrowScreen(LPCSTR reply);
