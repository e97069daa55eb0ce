// One RTSP connection of the scripted camera, and one session (RFC 2326 section 3.6) with its
// streams: their transport as the SETUP answer gave it, the media thread that sends RTP and
// sender reports once PLAY came, takes the RTCP that comes back, sends the camera's own
// requests to the client and drops the session when no request named it for its time-out.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "camera_media.h"
#include "camera_net.h"
#include "camera_quirks.h"
#include "camera_record.h"

namespace rtsp_camera {

struct CameraConnection {
  CameraConnection(int index, int fd, const Endpoint& peer) : index(index), fd(fd), peer(peer) {}
  // One message or frame, whole, whatever thread writes.
  bool Send(const std::string& data);
  void Shut();  // ends the connection; its thread closes the socket
  // The camera's requests to the client that wait for an answer, by CSeq.
  void ExpectAnswer(int cseq, const std::string& method);
  std::string AnsweredMethod(int cseq);

  const int index;
  int fd;
  const Endpoint peer;
  std::thread thread;
  // Used by the connection's thread only.
  int lastCseq = -1;
  std::string sessionId;  // the session set up on this connection, until TEARDOWN

 private:
  std::mutex writeLock_;
  bool open_ = true;
  std::mutex pendingLock_;
  std::map<int, std::string> pending_;
};

class CameraSession {
 public:
  CameraSession(std::string id, const CameraQuirks& quirks, CameraRecord* record,
                std::shared_ptr<CameraConnection> connection, std::string aggregateUrl);
  ~CameraSession();
  CameraSession(const CameraSession&) = delete;
  CameraSession& operator=(const CameraSession&) = delete;

  const std::string& Id() const { return id_; }
  const std::shared_ptr<CameraConnection>& Connection() const { return connection_; }
  // SETUP of stream `index` (0 video, 1 audio) by the request's Transport header: 200 and
  // the answer's Transport, or the error status.
  int Setup(int index, const std::string& transportHeader, std::string* transport);
  // PLAY: the RTP-Info of the answer; the media asked to go before the answer has gone.
  int Play(const std::vector<std::string>& trackUrls, std::string* rtpInfo);
  void StartMedia();  // after the PLAY answer
  void Stop();
  void Touch();  // a request named the session
  bool Expired() const;
  bool Playing() const;
  // An interleaved frame from the client.
  void ClientFrame(int channel, const std::vector<uint8_t>& data);

 private:
  struct Stream {
    Stream(int index, uint32_t ssrc) : index(index), packets(index == 0, ssrc) {}
    int index;
    StreamPackets packets;
    bool interleaved = false;
    int rtpChannel = -1;
    int rtcpChannel = -1;
    Endpoint clientRtp;
    Endpoint clientRtcp;
    int rtpFd = -1;   // sends RTP
    int rtcpFd = -1;  // sends RTCP: the announced RTCP port
    int announcedRtcpPort = 0;
    std::vector<std::pair<int, int>> watched;  // (socket, port) of every UDP socket of the stream
    std::optional<Bytes> due;                  // the next packet, waiting for its time
    double dueAt = 0;
    size_t sent = 0;
    uint64_t octets = 0;
  };

  int SetupUdp(Stream& stream, const std::vector<std::string>& params, std::string* transport);
  void Run();
  void SendMedia(Stream& stream, const Bytes& packet, bool beforeAnswer);
  void SendReports(double elapsed);
  void SendServerRequests();
  void ReceiveUdp(int timeoutMs);
  // `rtcpPlace`: it came to an RTCP port or channel of the stream (not its RTP one).
  void NoteRtcp(Stream* stream, bool interleaved, int where, bool announced, bool rtcpPlace, const uint8_t* data,
                size_t length);
  Stream* StreamOf(int index);

  const std::string id_;
  const CameraQuirks quirks_;
  CameraRecord* const record_;
  const std::shared_ptr<CameraConnection> connection_;
  const std::string aggregateUrl_;
  mutable std::mutex lock_;
  std::vector<std::unique_ptr<Stream>> streams_;
  double lastActivity_ = 0;
  bool expired_ = false;
  bool playing_ = false;
  std::atomic<bool> stop_{false};
  std::thread media_;
  double playAt_ = 0;
};

}  // namespace rtsp_camera
