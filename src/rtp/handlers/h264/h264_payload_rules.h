// CH264PayloadRules: what the H.264 handlers add to the payload-handler core. On the Receive
// side: the first-packet notice and start delay of event mode, the statistics, the overflow
// notice and log line, snapshot mode (on H.264 key-frame NAL types) and the count of frames
// waiting. On the worker: the header-extension items, frame assembly, key-frame-only mode,
// the picture size from each sequence parameter set, and frame delivery with the trailer
// byte, its time or counter and the data blocks for the host's sink.
//
// The stream variant (CH264StreamPayloadRules) changes only this: the frame is
// delivered by reference, no host notifications, the time item is a capture time, and the
// frame interval is watched.
#pragma once

#include <windows.h>

#include <streams.h>

#include <atomic>

#include "lumora/h264_rtp_rph.h"
#include "lumora/resolution_library.h"
#include "rtp/handlers/core/rph_core.h"
#include "rtp/handlers/core/rph_extension.h"
#include "rtp/handlers/core/rph_frame_stamp.h"
#include "rtp/handlers/core/rph_snapshot.h"
#include "rtp/handlers/core/rph_statistics.h"
#include "rtp/handlers/h264/h264_frame_assembler.h"

// The millisecond tick of the statistics (the multimedia timer; tests give their own).
typedef DWORD (*RphTickFunction)();

class CH264PayloadRules : public CRphFormat, private IH264SpsListener {
 public:
  static constexpr RphCoreDefaults kDefaults = {"H264RTPRPH", 98, 100, 50, 1};

  // `resolution` may be null (the picture size then stays 0 x 0).
  CH264PayloadRules(CRphCore& core, GetInputResolutionFunction resolution, RphTickFunction tick)
      : CH264PayloadRules(core, resolution, tick, false) {}
  bool Ready() const { return assembler_.Ready(); }

  // ---- filter operations ----
  void StartStreaming();
  void StopStreaming();

  // ---- settings (IH264RphSettings; locking as each row says) ----
  HRESULT PutKeyFrameOnly(LONG value);
  LONG KeyFrameOnly();
  void StartSnapshot();
  HRESULT PutNotifyWindow(HWND window);
  BYTE SnapshotDone() const { return snapshot_.Done(); }
  void PutExtDataSink(IExtDataSink* sink) { extSink_.store(sink, std::memory_order_relaxed); }
  void GetPictureSize(LONG* width, LONG* height);
  void PutStartCodeInput(LONG value);
  LONG StartCodeInput();
  void PutParseExtension(LONG value) { parseExtension_.store(value, std::memory_order_relaxed); }
  LONG ParseExtension() const { return parseExtension_.load(std::memory_order_relaxed); }
  void PutTimeStampEnable(LONG value) { stamp_.PutTimeStampEnable(value); }
  void PutCounterMode(LONG value) { stamp_.PutCounterMode(value); }
  CRphStatistics& Statistics() { return statistics_; }
  LONG FramesWaiting();
  HRESULT PutEventMode(LONG mode);
  LONG EventMode() const { return eventMode_.load(std::memory_order_relaxed); }
  void PutStartDelay(LONG milliseconds);
  LONG StartDelay() const { return startDelay_.load(std::memory_order_relaxed); }
  void SetEventCallback(IFilterNotify* sink, LONG cookie);

  // The header-extension values; read and written under the settings lock.
  CRphExtensionState& Extension() { return extension_; }

  // ---- CRphFormat ----
  RphAdmit ReceiveBeforeQueue(const BYTE* packet, LONG length) override;
  RphOverflow ReceiveOverflow(LONG receiveCount, LONG queued) override;
  RphAdmit ReceiveAfterMarks(const BYTE* packet, LONG length) override;
  void ReceiveQueueing(const BYTE* packet, LONG length) override;
  void WorkerStarted(bool reorderMode) override;
  void PacketTaken(const BYTE* packet, LONG length) override;
  bool ReadsExtensionItems() override { return ParseExtension() != 0; }
  LPCSTR PacketSkipped(bool reorderMode) override;
  HRESULT HandlePacket(const RphPacket& packet, RphArrival arrival) override;
  void StampEmptySample(IMediaSample* sample, LONGLONG lastTimestamp) override;
  void QueuedNotice() override;

 protected:
  CH264PayloadRules(CRphCore& core, GetInputResolutionFunction resolution, RphTickFunction tick, bool streamVariant);

  // A frame as it goes out: the assembled one, or the three bytes 00 00 01 of event mode.
  virtual HRESULT DeliverFrame(const BYTE* frame, LONG length, const RphPacket& last, bool lossMark);
  // IFilterNotify::Notify(200, code, 0, cookie) on the Receive thread.
  virtual void NotifyHost(LONG code);
  // After a key frame: items that stopped coming are announced to the sink.
  virtual void AfterKeyFrame();

  // The sample's time, or the frame counter: the data-block time that goes with it.
  LONG StampFrame(IMediaSample* sample, LONGLONG timestamp);
  void HandOverDataBlocks(LONG stamp);

  CH264FrameAssembler& Assembler() { return assembler_; }
  IExtDataSink* ExtDataSink() const { return extSink_.load(std::memory_order_relaxed); }

 private:
  void OnSequenceParameterSet(const BYTE* nal, LONG length) override;
  bool PassStartDelay(const BYTE* packet, LONG length);
  void ApplyExtension(const RphPacket& packet);
  void CompleteFrame(const RphPacket& last, bool lossMark);
  RphSnapshotKind SnapshotKind(const BYTE* packet, LONG length);
  void PostNotice(WPARAM code);

  GetInputResolutionFunction resolution_;
  RphTickFunction tick_;
  // The worker's and the Receive thread's state on cache lines apart (each writes its own at
  // every packet).
  alignas(64) CH264FrameAssembler assembler_;
  CRphExtensionState extension_;  // under the settings lock
  CRphSnapshot snapshot_;
  CRphStatistics statistics_;

  std::atomic<LONG> startCodeInput_{0};
  std::atomic<LONG> parseExtension_{1};
  std::atomic<LONG> keyFrameOnly_{0};
  std::atomic<HWND> notifyWindow_{nullptr};
  std::atomic<IExtDataSink*> extSink_{nullptr};
  std::atomic<LONG> eventMode_{0};
  std::atomic<LONG> startDelay_{0};
  LONG framesWaiting_ = 0;  // under the settings lock
  DWORD width_ = 0;         // under the settings lock
  DWORD height_ = 0;
  IFilterNotify* notify_ = nullptr;  // under the settings lock
  LONG notifyCookie_ = 0;

  alignas(64) CRphFrameStamp stamp_;  // its counter is the worker's, at every frame

  // The Receive thread's event-mode state; the host's setters reset it.
  alignas(64) std::atomic<bool> firstNotified_{false};
  std::atomic<bool> startTimeSet_{false};
  std::atomic<bool> waitingForFrameEnd_{false};
  std::atomic<DWORD> startTimestamp_{0};
};

class CH264StreamPayloadRules : public CH264PayloadRules {
 public:
  static constexpr RphCoreDefaults kDefaults = {"H264RtpRphStream", 98, 100, 50, 1};

  CH264StreamPayloadRules(CRphCore& core, GetInputResolutionFunction resolution, RphTickFunction tick)
      : CH264PayloadRules(core, resolution, tick, true) {}

  void PacketChecked(const RphPacket& packet) override;
  void StampEmptySample(IMediaSample* sample, LONGLONG lastTimestamp) override;

 protected:
  HRESULT DeliverFrame(const BYTE* frame, LONG length, const RphPacket& last, bool lossMark) override;
  void NotifyHost(LONG code) override {}
  void AfterKeyFrame() override {}

 private:
  // The frame-interval monitor (worker only).
  DWORD windowStart_ = 0;
  LONG windowFrames_ = 0;
  double interval_ = 0.0;
  double previousInterval_ = 0.0;
};
