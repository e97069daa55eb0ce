#include "scaler.h"

#include "block_shrink.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <turbojpeg.h>
#include <wingdi.h>

#include <cstring>
#include <list>
#include <vector>

namespace lumora::gdi {
namespace {

struct ContextKey {
  int srcWidth, srcHeight, dstWidth, dstHeight;
  AVPixelFormat srcFormat, dstFormat;
  int flags;
  bool fullRangeYcc;  // JPEG's YCbCr: full-range samples, chroma sited in the centre
  bool operator==(const ContextKey&) const = default;
};

SwsContext* MakeContext(const ContextKey& key) {
  if (!key.fullRangeYcc) {
    return sws_getContext(key.srcWidth, key.srcHeight, key.srcFormat, key.dstWidth, key.dstHeight, key.dstFormat,
                          key.flags, nullptr, nullptr, nullptr);
  }
  SwsContext* context = sws_alloc_context();
  if (context == nullptr) return nullptr;
  // JFIF section 7: a chroma sample sits in the centre of the luma samples it covers, which
  // libswscale counts in 256ths of a luma sample from the first of them.
  const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(key.srcFormat);
  const int64_t centreX = ((1 << layout->log2_chroma_w) - 1) * 128;
  const int64_t centreY = ((1 << layout->log2_chroma_h) - 1) * 128;
  const bool set = av_opt_set_int(context, "srcw", key.srcWidth, 0) >= 0 &&
                   av_opt_set_int(context, "srch", key.srcHeight, 0) >= 0 &&
                   av_opt_set_int(context, "src_format", key.srcFormat, 0) >= 0 &&
                   av_opt_set_int(context, "dstw", key.dstWidth, 0) >= 0 &&
                   av_opt_set_int(context, "dsth", key.dstHeight, 0) >= 0 &&
                   av_opt_set_int(context, "dst_format", key.dstFormat, 0) >= 0 &&
                   av_opt_set_int(context, "sws_flags", key.flags, 0) >= 0 &&
                   av_opt_set_int(context, "src_range", 1, 0) >= 0 && av_opt_set_int(context, "dst_range", 1, 0) >= 0 &&
                   av_opt_set_int(context, "src_h_chr_pos", centreX, 0) >= 0 &&
                   av_opt_set_int(context, "src_v_chr_pos", centreY, 0) >= 0;
  if (!set || sws_init_context(context, nullptr, nullptr) < 0) {
    sws_freeContext(context);
    return nullptr;
  }
  return context;
}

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
    SwsContext* context = MakeContext(key);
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

ContextCache& Contexts() {
  thread_local ContextCache cache;
  return cache;
}

int StretchFlags(const Image& src, const Image& dst, int stretchMode) {
  if (stretchMode != HALFTONE) return SWS_POINT;
  bool shrinks = dst.width < src.width || dst.height < src.height;
  return shrinks ? SWS_AREA : SWS_BILINEAR;
}

int ScalerFlags(const Image& src, const Image& dst, int stretchMode) {
  // Full chroma keeps RGB to RGB work free of any subsampling inside libswscale.
  return StretchFlags(src, dst, stretchMode) | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP | SWS_ACCURATE_RND;
}

void CopyRows(const Image& src, const Image& dst) {
  size_t bytes = static_cast<size_t>(src.width) * static_cast<size_t>(src.BytesPerPixel());
  for (int y = 0; y < src.height; ++y) memmove(dst.Row(y), src.Row(y), bytes);
}

// The same-sized 4:4:4 planes between the two steps of a planar stretch, and libjpeg-turbo's
// converter, per thread.
struct PlanarScratch {
  std::vector<uint8_t> planes;
  tjhandle converter = nullptr;
  ~PlanarScratch() {
    if (converter != nullptr) tjDestroy(converter);
  }
};

// A planar YCbCr source onto blue-green-red: libswscale brings the planes to the target's size
// at 4:4:4 (scaling only, in the planes' own colour space), then libjpeg-turbo's YCbCr to RGB
// conversion (djpeg's own) fills the target. A 4:4:4 target size keeps every chroma sample the
// target shows, which a conversion at the source's subsampling would lose.
bool ScalePlanarToBgr(const Image& src, const Image& dst, int stretchMode) {
  const bool grey = src.format == AV_PIX_FMT_GRAY8;
  thread_local PlanarScratch scratch;
  if (scratch.converter == nullptr) scratch.converter = tjInitDecompress();
  if (scratch.converter == nullptr) return false;
  const size_t plane = static_cast<size_t>(dst.width) * static_cast<size_t>(dst.height);
  scratch.planes.resize(grey ? plane : 3 * plane);
  uint8_t* planes[4] = {scratch.planes.data(), grey ? nullptr : scratch.planes.data() + plane,
                        grey ? nullptr : scratch.planes.data() + 2 * plane, nullptr};
  int strides[4] = {dst.width, grey ? 0 : dst.width, grey ? 0 : dst.width, 0};
  if (src.width == dst.width && src.height == dst.height && src.format == AV_PIX_FMT_YUV444P) {
    planes[0] = src.top;  // already at the target's size and sampling
    planes[1] = src.chroma[0];
    planes[2] = src.chroma[1];
    strides[0] = static_cast<int>(src.stride);
    strides[1] = strides[2] = static_cast<int>(src.chromaStride);
  } else {
    const ContextKey key{src.width, src.height, dst.width, dst.height, src.format,
                         grey ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_YUV444P, StretchFlags(src, dst, stretchMode), !grey};
    SwsContext* context = Contexts().Get(key);
    if (context == nullptr) return false;
    const uint8_t* srcPlanes[4] = {src.top, src.chroma[0], src.chroma[1], nullptr};
    const int srcStrides[4] = {static_cast<int>(src.stride), static_cast<int>(src.chromaStride),
                               static_cast<int>(src.chromaStride), 0};
    if (sws_scale(context, srcPlanes, srcStrides, 0, src.height, planes, strides) != dst.height) return false;
  }
  // The converter writes rows downwards from its buffer's start: a bottom-up target is handed
  // over from its lowest row, told so.
  const bool bottomUp = dst.stride < 0;
  uint8_t* lowest = bottomUp ? dst.top + static_cast<ptrdiff_t>(dst.height - 1) * dst.stride : dst.top;
  const bool bits32 = dst.format == AV_PIX_FMT_BGR0;
  const unsigned char* converterPlanes[3] = {planes[0], planes[1], planes[2]};
  if (tjDecodeYUVPlanes(scratch.converter, converterPlanes, strides, grey ? TJSAMP_GRAY : TJSAMP_444, lowest,
                        dst.width, static_cast<int>(bottomUp ? -dst.stride : dst.stride), dst.height,
                        bits32 ? TJPF_BGRX : TJPF_BGR, bottomUp ? TJFLAG_BOTTOMUP : 0) != 0) {
    return false;
  }
  if (bits32) {  // the converter fills the unused fourth byte; GDI leaves it 0
    for (int y = 0; y < dst.height; ++y) {
      uint8_t* row = dst.Row(y);
      for (int x = 0; x < dst.width; ++x) row[4 * x + 3] = 0;
    }
  }
  return true;
}

}  // namespace

bool ScaleImage(const Image& src, const Image& dst, int stretchMode) {
  if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) return true;
  if (src.Planar()) {
    return !dst.Planar() && (dst.format == AV_PIX_FMT_BGR24 || dst.format == AV_PIX_FMT_BGR0) &&
           ScalePlanarToBgr(src, dst, stretchMode);
  }
  if (src.width == dst.width && src.height == dst.height && src.format == dst.format && src.palette == nullptr) {
    CopyRows(src, dst);
    return true;
  }
  if (stretchMode == HALFTONE && ShrinkByWholeFactors(src, dst)) return true;
  ContextKey key{src.width, src.height, dst.width, dst.height, src.format, dst.format,
                 ScalerFlags(src, dst, stretchMode), false};
  SwsContext* context = Contexts().Get(key);
  if (context == nullptr) return false;
  const uint8_t* srcPlanes[4] = {src.top, reinterpret_cast<const uint8_t*>(src.palette), nullptr, nullptr};
  int srcStrides[4] = {static_cast<int>(src.stride), 0, 0, 0};
  uint8_t* dstPlanes[4] = {dst.top, nullptr, nullptr, nullptr};
  int dstStrides[4] = {static_cast<int>(dst.stride), 0, 0, 0};
  return sws_scale(context, srcPlanes, srcStrides, 0, src.height, dstPlanes, dstStrides) == dst.height;
}

}  // namespace lumora::gdi
