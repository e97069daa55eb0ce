// What the recorder playback tests share: a logged-in recorder receiver with every playback
// URL pointing at the simulated recorder's play command, a graph that stamps each sample
// with its picture time, and readers of the picture times and play requests that arrived.
#pragma once

#include <string>
#include <vector>

#include "live_fixture.h"

namespace jpeg_live_test {

class PlaybackTest : public LiveTest {
 protected:
  // A recorder at 10 pictures a second (one picture interval is 10 hundredths), logged in;
  // 160 x 120 pictures unless `config` asks for another size.
  void StartRecorder(devicesim::DeviceConfig config = {}, LONG loginIdMode = 0);
  // receiver -> capture sink, samples stamped with the picture time, running.
  void StartGraph();

  // "<kPlay>?PLAYCMD=<command>" as configured on the receiver.
  std::string PlayUrl(const std::string& command) const;
  // The targets of the play requests so far, the cache-defeating parameter cut off.
  std::vector<std::string> PlayTargets() const;
  // "&UID=<session>" (or SID=), and "&TIMEF=<timef>" when `timef` is not empty.
  std::string Decoration(const std::string& timef = "") const;
  // The same with the TIMEF text of a time the test learns only as it runs.
  std::string Decoration(DWORD seconds, DWORD hundredths) const;

  // Picture times (hundredths of a second since 1970) of the samples that are not the
  // marker picture, in arrival order.
  std::vector<LONGLONG> PictureTimes() const;
  // Waits until `count` pictures (not markers) arrived; false at the time-out.
  bool WaitForPictures(size_t count, DWORD timeoutMs) const;
  // The newest picture's time as the receiver recorded it, in hundredths.
  LONGLONG NewestPictureHundredths() const;

  std::string session_;
  LONG loginIdMode_ = 0;
};

// Seconds and hundredths of a time in hundredths.
inline DWORD SecondsOf(LONGLONG hundredths) { return static_cast<DWORD>(hundredths / 100); }
inline DWORD HundredthsOf(LONGLONG hundredths) { return static_cast<DWORD>(hundredths % 100); }

}  // namespace jpeg_live_test
