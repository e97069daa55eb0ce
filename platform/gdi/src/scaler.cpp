#include "scaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <wingdi.h>

#include <cstring>
#include <list>

namespace lumora::gdi {
namespace {

struct ContextKey {
  int srcWidth, srcHeight, dstWidth, dstHeight;
  AVPixelFormat srcFormat, dstFormat;
  int flags;
  bool operator==(const ContextKey&) const = default;
};

// libswscale contexts are costly to make and not safe to share between threads, so each
// thread keeps the few it used last (an overlay alternates between two or three sizes).
class ContextCache {
 public:
  ~ContextCache() {
    for (auto& entry : entries_) sws_freeContext(entry.second);
  }

  SwsContext* Get(const ContextKey& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == key) {
        entries_.splice(entries_.begin(), entries_, it);
        return it->second;
      }
    }
    SwsContext* context = sws_getContext(key.srcWidth, key.srcHeight, key.srcFormat, key.dstWidth, key.dstHeight,
                                         key.dstFormat, key.flags, nullptr, nullptr, nullptr);
    if (context == nullptr) return nullptr;
    entries_.emplace_front(key, context);
    if (entries_.size() > kCapacity) {
      sws_freeContext(entries_.back().second);
      entries_.pop_back();
    }
    return context;
  }

 private:
  static constexpr size_t kCapacity = 8;
  std::list<std::pair<ContextKey, SwsContext*>> entries_;
};

int ScalerFlags(const Image& src, const Image& dst, int stretchMode) {
  // Full chroma keeps RGB to RGB work free of any subsampling inside libswscale.
  const int exact = SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP | SWS_ACCURATE_RND;
  if (stretchMode != HALFTONE) return SWS_POINT | exact;
  bool shrinks = dst.width < src.width || dst.height < src.height;
  return (shrinks ? SWS_AREA : SWS_BILINEAR) | exact;
}

void CopyRows(const Image& src, const Image& dst) {
  size_t bytes = static_cast<size_t>(src.width) * static_cast<size_t>(src.BytesPerPixel());
  for (int y = 0; y < src.height; ++y) memmove(dst.Row(y), src.Row(y), bytes);
}

}  // namespace

bool ScaleImage(const Image& src, const Image& dst, int stretchMode) {
  if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) return true;
  if (src.width == dst.width && src.height == dst.height && src.format == dst.format && src.palette == nullptr) {
    CopyRows(src, dst);
    return true;
  }
  thread_local ContextCache cache;
  ContextKey key{src.width, src.height, dst.width, dst.height, src.format, dst.format,
                 ScalerFlags(src, dst, stretchMode)};
  SwsContext* context = cache.Get(key);
  if (context == nullptr) return false;
  const uint8_t* srcPlanes[4] = {src.top, reinterpret_cast<const uint8_t*>(src.palette), nullptr, nullptr};
  int srcStrides[4] = {static_cast<int>(src.stride), 0, 0, 0};
  uint8_t* dstPlanes[4] = {dst.top, nullptr, nullptr, nullptr};
  int dstStrides[4] = {static_cast<int>(dst.stride), 0, 0, 0};
  return sws_scale(context, srcPlanes, srcStrides, 0, src.height, dstPlanes, dstStrides) == dst.height;
}

}  // namespace lumora::gdi
