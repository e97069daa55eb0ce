// The marker picture that the receive thread queues where a playback shows that a batch or a
// recording ended (and when reading fails), so that the host's view shows a defined picture.
#pragma once

#include <windows.h>

const BYTE* MarkerPicture();
DWORD MarkerPictureLength();
