/*
 * Collects what the camera's code reports during a session and hands it to the test as copies. One
 * mutex guards all six lists, so adding and reading may overlap, and a returned vector is a
 * snapshot that later additions don't change. The hash at the end lets a test compare packets by a
 * number instead of by their bytes.
 */
#include "camera_record.h"

namespace rtsp_camera {

// The first match wins. An absent header and one with an empty value both give "".
std::string SeenRequest::Header(const std::string& name) const {
  for (const auto& header : headers)
    if (EqualsNoCase(header.first, name)) return header.second;
  return "";
}

// The steady clock keeps times comparable when the wall clock is set.
double CameraRecord::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void CameraRecord::AddRequest(const SeenRequest& request) {
  std::lock_guard<std::mutex> guard(lock_);
  requests_.push_back(request);
}

void CameraRecord::AddRtcp(const SeenRtcp& rtcp) {
  std::lock_guard<std::mutex> guard(lock_);
  rtcp_.push_back(rtcp);
}

void CameraRecord::AddSent(const SentPacket& packet) {
  std::lock_guard<std::mutex> guard(lock_);
  sent_.push_back(packet);
}

void CameraRecord::AddAnswer(const ClientAnswer& answer) {
  std::lock_guard<std::mutex> guard(lock_);
  answers_.push_back(answer);
}

void CameraRecord::AddViolation(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  violations_.push_back(text);
}

void CameraRecord::AddEvent(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  events_.push_back(text);
}

std::vector<SeenRequest> CameraRecord::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

std::vector<SeenRtcp> CameraRecord::Rtcp() const {
  std::lock_guard<std::mutex> guard(lock_);
  return rtcp_;
}

std::vector<SentPacket> CameraRecord::Sent() const {
  std::lock_guard<std::mutex> guard(lock_);
  return sent_;
}

std::vector<ClientAnswer> CameraRecord::Answers() const {
  std::lock_guard<std::mutex> guard(lock_);
  return answers_;
}

std::vector<std::string> CameraRecord::Violations() const {
  std::lock_guard<std::mutex> guard(lock_);
  return violations_;
}

std::vector<std::string> CameraRecord::Events() const {
  std::lock_guard<std::mutex> guard(lock_);
  return events_;
}

// The xor comes before the multiplication, which makes it FNV-1a rather than FNV-1, and the
// product wraps modulo 2^64. A length of 0 returns the starting value.
uint64_t Fnv1a64(const uint8_t* data, size_t length) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < length; ++i) hash = (hash ^ data[i]) * 0x100000001b3ull;
  return hash;
}

}  // namespace rtsp_camera
