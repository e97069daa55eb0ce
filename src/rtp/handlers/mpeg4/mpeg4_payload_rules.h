// CMpeg4PayloadRules: what the MPEG-4 handler adds to the payload-handler core. Direct mode
// rebuilds frames (the packets up to the one with the marker bit, RFC 3016 section 3) with a
// trailer byte that shows skipped packets; reorder mode delivers one sample per packet. Both
// read the picture size from each video object layer header, keep intra pictures only on
// request, read the cameras' header-extension items and hand their data blocks to the host's
// sink with the sample they came with. On the Receive side: snapshot mode.
#pragma once

#include <windows.h>

#include <streams.h>

#include <atomic>

#include "lumora/host_sinks.h"
#include "rtp/handlers/core/rph_core.h"
#include "rtp/handlers/core/rph_extension.h"
#include "rtp/handlers/core/rph_frame_stamp.h"
#include "rtp/handlers/core/rph_snapshot.h"

class CMpeg4PayloadRules : public CRphFormat {
 public:
  static constexpr RphCoreDefaults kDefaults = {"MP4RTPRPH", 96, 10, 5, 1};
  // The output buffers' size: a frame and its trailer byte must fit.
  static constexpr LONG kFrameBytes = 0x80000;
  static constexpr LONG kLayerSearchBytes = 4096;

  explicit CMpeg4PayloadRules(CRphCore& core);
  // The owner ends the worker first (CRphCore::Shutdown); a frame still pending is dropped.
  ~CMpeg4PayloadRules();
  CMpeg4PayloadRules(const CMpeg4PayloadRules&) = delete;
  CMpeg4PayloadRules& operator=(const CMpeg4PayloadRules&) = delete;

  // ---- filter operations ----
  void StartStreaming();
  void StopStreaming();  // after the worker's restart

  // ---- settings ----
  HRESULT PutIntraOnly(LONG value);
  LONG IntraOnly();
  void StartSnapshot();
  HRESULT PutNotifyWindow(HWND window);
  BYTE SnapshotDone() const { return snapshot_.Done(); }
  void PutExtDataSink(IExtDataSink* sink) { extSink_.store(sink, std::memory_order_relaxed); }
  void GetPictureSize(LONG* width, LONG* height);
  CRphFrameStamp& Stamp() { return stamp_; }
  // The header-extension values; read and written under the settings lock.
  CRphExtensionState& Extension() { return extension_; }

  // ---- CRphFormat ----
  RphAdmit ReceiveAfterMarks(const BYTE* packet, LONG length) override;
  void WorkerStarted(bool reorderMode) override;
  void WorkerEnding() override;
  bool ReadsExtensionItems() override { return true; }
  LPCSTR PacketSkipped(bool reorderMode) override;
  HRESULT HandlePacket(const RphPacket& packet, RphArrival arrival) override;
  void QueuedNotice() override;

 private:
  struct Copy {
    const BYTE* from;
    LONG length;
  };
  Copy WhatIsCopied(const RphPacket& packet) const;
  HRESULT DeliverPacket(const RphPacket& packet, RphArrival arrival);
  HRESULT AddToFrame(const RphPacket& packet, RphArrival arrival);
  // The pending sample the frame is built in (one is taken when none is pending); false when
  // no delivery buffer could be had.
  bool TakeFrameSample();
  void ReleaseFrameSample();
  HRESULT DeliverFrame(const RphPacket& last);
  // Intra-only mode, from the start code of the packet or frame: true while it is skipped.
  bool SkipsForIntraOnly(const BYTE* start, LONG length);
  void ReadLayerSize(const BYTE* start, LONG length);
  // The packet's extension items (the counter counts on for each such packet) and, at a
  // configuration header, the items that stopped coming.
  void ApplyExtension(const RphPacket& packet, bool configuration);
  HRESULT DeliverSample(IMediaSample* sample, LONGLONG timestamp);
  void PostNotice(WPARAM code);
  void ResetFrame();

  CRphExtensionState extension_;  // under the settings lock
  CRphSnapshot snapshot_;
  CRphFrameStamp stamp_;
  std::atomic<LONG> intraOnly_{0};
  std::atomic<HWND> notifyWindow_{nullptr};
  std::atomic<IExtDataSink*> extSink_{nullptr};
  DWORD width_ = 0;  // under the settings lock
  DWORD height_ = 0;

  // The worker's, on lines of their own (Receive reads the settings above at every packet).
  alignas(64) bool packetMode_ = false;
  std::atomic<bool> skipping_{false};  // intra-only mode's; cleared by StopStreaming too
  // Direct mode builds each frame in the output sample that delivers it (one copy of each
  // payload); the sample stays pending from the frame's first packet to its marker.
  IMediaSample* frameSample_ = nullptr;
  BYTE* frame_ = nullptr;
  LONG frameCapacity_ = 0;  // the bytes the frame may fill, its trailer byte kept free
  LONG fill_ = 0;
  bool frameDiscontinuity_ = false;
  bool skipMark_ = false;
  bool frameTooLarge_ = false;  // the rest of a frame that did not fit (or had no sample) is dropped
  bool sizeRead_ = false;
};
