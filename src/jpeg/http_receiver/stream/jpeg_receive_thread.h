// The JPEG receive thread of a JPEG HTTP receiver: waits for the filter's start, stop and exit
// events and its pacing timer, connects to the device (through the stream client or the
// secure transport), reads the multipart stream into its receive buffer, lets the analyser cut
// pictures from it and queues them for the pin; in playback it paces the next request to the
// picture times.
#pragma once

#include <windows.h>

#include "jpeg/http_receiver/jpeg_receiver_state.h"
#include "jpeg/http_receiver/stream/jpeg_stream_analyze.h"

// The thread body; `parameter` is the receiver's JpegReceiverState.
DWORD WINAPI ReceiveThreadProc(LPVOID parameter);

class CJpegReceiveThread final : public IJpegAnalyzeOwner {
 public:
  static constexpr DWORD kBufferBytes = 2097152;

  explicit CJpegReceiveThread(JpegReceiverState& state);
  ~CJpegReceiveThread();
  CJpegReceiveThread(const CJpegReceiveThread&) = delete;
  CJpegReceiveThread& operator=(const CJpegReceiveThread&) = delete;

  // Runs until the exit path has run; the buffers must have been allocated.
  DWORD Run();
  BOOL BuffersMade() const { return m_buffer != nullptr; }

  // IJpegAnalyzeOwner
  LONG AnalyzerStreamMode() override;
  IExtDataSink* AnalyzerTagSink() override;
  void AnalyzerSetCodecFlag(LONG flag) override;
  void AnalyzerSetCurrentHeader(const JpegFrameHeader& header) override;

 private:
  void Turn();
  void Idle();
  void Connect();
  void Read();
  void Analyse();
  void Deliver();
  void Close();

  // Connection helpers.
  CString StreamUrl();
  void PrepareClient(const CString& url);
  BOOL OpenSecureSession(ISecureTransport* secure, const CString& url);
  BOOL ConnectSecurely(ISecureTransport* secure, const CString& url);
  void CloseExchange();
  void ConnectFailed();
  // Reading helpers.
  BOOL ReadSize(DWORD* size);
  BOOL ReadPlain(DWORD limit, DWORD* got);
  BOOL ReadSecure(DWORD limit, DWORD* got);
  BOOL ReadHandOver();
  void CheckHandOver(DWORD roundStart);
  void MakeRoom();
  int RunAnalyzer(BOOL fresh, BOOL whole = FALSE);
  BOOL FinishAnswer();
  void TakePictureBytes();
  BOOL RoundEndsBehindPicture() const;
  // Delivery helpers.
  LONG ComputeWait();
  LONG FrameRateWait() const;
  void DecidePhase(LONG wait);
  void QueueCurrentPicture();
  void QueueMarkerPicture();
  void HandExtraDataToSink(DWORD counter);
  BOOL SkipForStartOffset(LONGLONG timeMs);
  void FinishDelivery();
  // Pacing after a playback round.
  void PaceNextRequest();
  JpegFrameHeader AtRequestStart(JpegFrameHeader header) const;
  void ReturnToRequestStart(const JpegFrameHeader& current);
  void ShowEndOfRecording(const JpegFrameHeader& current);
  void PostMarkerTags(const JpegFrameHeader& current);

  JpegFrameHeader CurrentHeader() const;
  LONGLONG PictureTimeMs(const JpegFrameHeader& header) const;
  void SetShownRecord(const JpegFrameHeader& header);
  ISecureTransport* SecureStream() const;

  JpegReceiverState& m_state;
  CJpegStreamAnalyze* m_analyzer = nullptr;
  BYTE* m_buffer = nullptr;
  // The receive buffer holds [m_start, m_write): the bytes not yet cut into pictures. A
  // picture's bytes are passed over in place; what is left moves to the buffer's start only
  // when that is cheap or room runs out.
  DWORD m_start = 0;
  DWORD m_write = 0;        // write position (end of the valid bytes)
  DWORD m_roundBytes = 0;   // read in this round
  BOOL m_stopFlag = FALSE;
  BOOL m_errorFlag = FALSE;
  BOOL m_exitFlag = FALSE;
  DWORD m_pause = 0;
  DWORD m_connectionTick = 0;
  DWORD m_lastSeconds = 0;
  DWORD m_lastHundredths = 0;
  ULONGLONG m_savedKey = 0;
  LONG m_wait = 0;
  BOOL m_secureExchange = FALSE;
  DWORD m_secureReadSize = 0;
  LONGLONG m_firstPictureMs = -1;
  BOOL m_ended = FALSE;
  BOOL m_streaming = FALSE;  // the last turn read stream bytes
  BOOL m_answerOver = FALSE;  // the device ended the answer being read (not a failure)
};
