// The simulated camera in a process of its own (so that its CPU time is nobody's), with the
// write time of every picture mapped into a shared file; and the clock that follows one
// connection's pictures at a reader: the number of each on its connection (from the number
// drawn into its pixels), the pictures missed and the delay from the device's write.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct DeviceOptions {
  std::string size = "1280x960";
  double fps = 0;        // 0: as fast as the client reads
  int pictures = 128;    // distinct pictures each connection cycles through
  int quality = 85;
  int streams = 32;      // connections served at once
};

class DeviceProcess {
 public:
  explicit DeviceProcess(const DeviceOptions& options);
  ~DeviceProcess();
  DeviceProcess(const DeviceProcess&) = delete;
  DeviceProcess& operator=(const DeviceProcess&) = delete;

  bool Ready() const { return slots_ != nullptr; }
  int Port() const { return port_; }
  int DistinctPictures() const { return options_.pictures; }
  std::string StreamUrl(bool withCredentials) const;
  // Monotonic nanoseconds at which the picture numbered `number` on its connection was
  // written (the slot holds the last of all numbers equal modulo 4096); 0 when none was.
  uint64_t WrittenAt(uint64_t number) const;
  // Pictures written on every connection so far.
  uint64_t PicturesWritten() const;

 private:
  DeviceOptions options_;
  pid_t pid_ = -1;
  int output_ = -1;  // its standard output, kept open for the life of the process
  int port_ = 0;
  std::string timingPath_;
  const uint64_t* slots_ = nullptr;
};

class PictureClock {
 public:
  // `device` null: the pictures are counted and their misses found, without delays.
  PictureClock(const DeviceProcess* device, int distinctPictures);
  // A picture reached the reader at `nowNs` (monotonic) showing `drawn` (-1: unreadable).
  void Arrived(int drawn, int64_t nowNs);

  int Frames() const { return frames_; }
  int Unreadable() const { return unreadable_; }
  // Pictures of the connection between the first and the last one that arrived, not arrived.
  int64_t Missed() const { return missed_; }
  // Pictures whose write time could not be found (a slot written over): none should be.
  int Unmatched() const { return unmatched_; }
  const std::vector<double>& DelaysMs() const { return delaysMs_; }

 private:
  const DeviceProcess* device_;
  int distinct_;
  int64_t last_ = -1;
  int frames_ = 0;
  int unreadable_ = 0;
  int64_t missed_ = 0;
  int unmatched_ = 0;
  std::vector<double> delaysMs_;
};

// The value below which `share` of `values` lie (0.5 the median, 0.99 the 99th percentile).
double Percentile(std::vector<double> values, double share);

}  // namespace bench
