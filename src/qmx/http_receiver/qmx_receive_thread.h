// The QMX receive thread: runs from the filter's construction to its destruction, obeying the
// start, step, pause, stop and exit events in that priority, and pulls one frame per cycle
// from the live stream URL (live) or the playback stream URL (any other state), paced by the
// frames' picture rate.
#pragma once

#include <windows.h>

#include <memory>

class QmxReceiverShared;

// Starts the thread with its share of the block; its handle, or nullptr when it cannot be
// started. The caller waits for its first acknowledgement.
HANDLE StartQmxReceiveThread(const std::shared_ptr<QmxReceiverShared>& shared);
