#include "devicesim/device_picture.h"

#include <stdexcept>

namespace devicesim {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

void PutTagHead(std::vector<uint8_t>& out, uint16_t type, size_t valueLength) {
  Put16(out, type);
  Put16(out, static_cast<uint32_t>(valueLength + 4));
}

}  // namespace

std::vector<uint8_t> EncodeFrameHeaderTags(const FrameHeader& header) {
  std::vector<uint8_t> out;
  PutTagHead(out, 17, 8);
  Put32(out, header.seconds);
  out.insert(out.end(), {header.zoneSign, header.zoneHours, header.zoneMinutes, header.summerTime});
  PutTagHead(out, 18, 2);
  Put16(out, header.hundredths);
  if (header.rateTenths != 0) {
    PutTagHead(out, 9, 2);
    Put16(out, header.rateTenths);
  }
  if (header.pictureKey != 0) {
    PutTagHead(out, 11, 8);
    Put32(out, static_cast<uint32_t>(header.pictureKey >> 32));
    Put32(out, static_cast<uint32_t>(header.pictureKey));
  }
  PutTagHead(out, 12, 2);
  Put16(out, header.show);
  for (const auto* blob : {&header.blob14, &header.blob15}) {
    if (blob->empty()) continue;
    PutTagHead(out, blob == &header.blob14 ? 14 : 15, blob->size());
    out.insert(out.end(), blob->begin(), blob->end());
  }
  out.insert(out.end(), header.rawTags.begin(), header.rawTags.end());
  return out;
}

std::vector<uint8_t> InsertFrameHeader(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& tags,
                                       size_t spareBytes) {
  if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) throw std::invalid_argument("not a JPEG picture");
  // The segment length counts itself, the tags and the spare bytes.
  const size_t segment = 2 + tags.size() + spareBytes;
  if (segment > 0xFFFF) throw std::invalid_argument("frame header too long");
  std::vector<uint8_t> out = {0xFF, 0xD8, 0xFF, 0xFE};
  Put16(out, static_cast<uint32_t>(segment));
  out.insert(out.end(), tags.begin(), tags.end());
  out.insert(out.end(), spareBytes, 0x00);
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

std::string MultipartPart(const std::vector<uint8_t>& picture, bool withLength) {
  std::string part = std::string("--") + kBoundary + "\r\nContent-Type: image/jpeg\r\n";
  if (withLength) part += "Content-Length: " + std::to_string(picture.size()) + "\r\n";
  part += "\r\n";
  part.append(reinterpret_cast<const char*>(picture.data()), picture.size());
  part += "\r\n";
  return part;
}

std::string MultipartContentType() { return std::string("multipart/x-mixed-replace;boundary=") + kBoundary; }

}  // namespace devicesim
