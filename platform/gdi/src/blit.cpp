/*
 * Draws in stages: Blit checks the coordinates, MakePlan turns both rectangles into positive spans
 * plus mirror flags, and the pixels then take one of two routes. An unmirrored SRCCOPY lying
 * wholly on the target is scaled straight into it. Other operations go through Combine, with the
 * source first scaled into a temporary buffer if the operation reads it. The source is clipped
 * while planning but the destination not until Combine, so the buffer spans the off-target part
 * too.
 */
#include "blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "scaler.h"

namespace lumora::gdi {
namespace {

// 2^24 pixels, so a 4096 x 4096 destination still passes; at four bytes a pixel the buffer tops
// out at 64 MiB.
constexpr int64_t kMaxScaledPixels = int64_t{1} << 24;

uint8_t Rop3(DWORD rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }

// The raster operation's index byte is its truth table over pattern (bit 2), source (bit 1)
// and destination (bit 0).
uint8_t ApplyRop3(uint8_t rop3, uint8_t p, uint8_t s, uint8_t d) {
  uint8_t out = 0;
  // Each set bit i adds the bit positions where p, s and d match index i. For 0xCC, bits 2, 3, 6
  // and 7 are set, exactly the indices with the source bit, so the result is s.
  for (int i = 0; i < 8; ++i) {
    if ((rop3 & (1 << i)) == 0) continue;
    out |= static_cast<uint8_t>(((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d));
  }
  return out;
}

// A rectangle with positive size and whether it runs backwards.
struct Span {
  int start = 0;
  int length = 0;
  bool reversed = false;
};

// Start 10 with length -4 becomes [6, 10), reversed.
Span Normalize(int start, int length) {
  if (length >= 0) return Span{start, length, false};
  return Span{start + length, -length, true};
}

// Cuts the source span to [0, limit) and the destination span by the same share.
bool ClipSource(Span& src, Span& dst, bool mirrored, int limit) {
  int cutLow = std::max(0, -src.start);
  int cutHigh = std::max(0, src.start + src.length - limit);
  // Also catches an empty source, so toDst never divides by zero.
  if (cutLow + cutHigh >= src.length) return false;
  auto toDst = [&](int cut) {
    // Rounds to nearest: cutting 2 of 10 source pixels takes (2 * 20 + 5) / 10 = 4 off a
    // destination 20 long.
    return static_cast<int>((static_cast<int64_t>(cut) * dst.length + src.length / 2) / src.length);
  };
  // When mirrored, the source's low end lands on the destination's high end, so the cuts swap
  // sides.
  int dstLow = toDst(mirrored ? cutHigh : cutLow);
  int dstHigh = toDst(mirrored ? cutLow : cutHigh);
  // Both destination cuts must be computed before this, since toDst reads the lengths by
  // reference.
  src.start += cutLow;
  src.length -= cutLow + cutHigh;
  dst.start += dstLow;
  dst.length -= dstLow + dstHigh;
  return dst.length > 0;
}

struct Plan {
  Span dx, dy, sx, sy;
  bool mirrorX = false;
  bool mirrorY = false;
};

bool Reasonable(const BlitRect& b) { return InRange(b.x) && InRange(b.y) && InRange(b.width) && InRange(b.height); }

bool MakePlan(const BlitRequest& r, Plan& plan) {
  plan.dx = Normalize(r.dst.x, r.dst.width);
  plan.dy = Normalize(r.dst.y, r.dst.height);
  if (r.source != nullptr) {
    plan.sx = Normalize(r.src.x, r.src.width);
    plan.sy = Normalize(r.src.y, r.src.height);
    // Two negative sizes cancel out; the image flips only when the signs differ.
    plan.mirrorX = plan.dx.reversed != plan.sx.reversed;
    plan.mirrorY = plan.dy.reversed != plan.sy.reversed;
    if (!ClipSource(plan.sx, plan.dx, plan.mirrorX, r.source->width)) return false;
    if (!ClipSource(plan.sy, plan.dy, plan.mirrorY, r.source->height)) return false;
  }
  return plan.dx.length > 0 && plan.dy.length > 0;
}

bool InsideTarget(const Plan& plan, const Image& target) {
  return plan.dx.start >= 0 && plan.dy.start >= 0 && plan.dx.start + plan.dx.length <= target.width &&
         plan.dy.start + plan.dy.length <= target.height;
}

// Blue comes first, and the fourth byte is 0, so PATCOPY clears that byte in 32-bit pixels.
// Without a brush the pattern is black.
void PatternBytes(const DeviceContext& dc, uint8_t out[4]) {
  COLORREF c = dc.state.brush != nullptr ? dc.state.brush->logbrush.lbColor : 0;
  out[0] = GetBValue(c);
  out[1] = GetGValue(c);
  out[2] = GetRValue(c);
  out[3] = 0;
}

// Combines the scaled source (or nothing) into the visible part of the destination.
void Combine(const BlitRequest& r, const Plan& plan, const Image& target, const Image* scaled) {
  const int bpp = target.BytesPerPixel();
  const uint8_t rop3 = Rop3(r.rop);
  uint8_t pattern[4];
  PatternBytes(*r.target, pattern);
  int x0 = std::max(plan.dx.start, 0);
  int x1 = std::min(plan.dx.start + plan.dx.length, target.width);
  int y0 = std::max(plan.dy.start, 0);
  int y1 = std::min(plan.dy.start + plan.dy.length, target.height);
  for (int y = y0; y < y1; ++y) {
    // Counted from the unclipped start, because the scaled image covers the whole span.
    int sy = y - plan.dy.start;
    if (plan.mirrorY) sy = plan.dy.length - 1 - sy;
    uint8_t* out = target.At(x0, y);
    for (int x = x0; x < x1; ++x, out += bpp) {
      int sx = x - plan.dx.start;
      if (plan.mirrorX) sx = plan.dx.length - 1 - sx;
      const uint8_t* in = scaled != nullptr ? scaled->At(sx, sy) : nullptr;
      for (int k = 0; k < bpp; ++k) out[k] = ApplyRop3(rop3, pattern[k], in != nullptr ? in[k] : 0, out[k]);
    }
  }
}

}  // namespace

// Compares truth table entries that differ only in the source bit; 0x33 picks indices 0, 1, 4 and
// 5. PATCOPY's 0xF0 gives 0 here, so no source is needed.
bool RopUsesSource(DWORD rop) {
  uint8_t r = Rop3(rop);
  return (((r >> 2) ^ r) & 0x33) != 0;
}

bool RopUsesPattern(DWORD rop) {
  uint8_t r = Rop3(rop);
  return (((r >> 4) ^ r) & 0x0F) != 0;
}

bool TargetImage(const DeviceContext& dc, Image& out) {
  if (!dc.memory || dc.state.bitmap == nullptr) return false;
  out = ImageOf(*dc.state.bitmap);
  return true;
}

// True also covers requests that draw nothing, such as one clipped away entirely.
bool Blit(const BlitRequest& r) {
  if (!Reasonable(r.dst) || (r.source != nullptr && !Reasonable(r.src))) return false;
  Image target;
  if (!TargetImage(*r.target, target)) return true;  // the screen: accepted, nothing kept
  if (RopUsesPattern(r.rop) && r.target->state.brush != nullptr && r.target->state.brush->logbrush.lbStyle == BS_NULL) {
    return true;  // a hollow brush paints nothing
  }
  Plan plan;
  if (!MakePlan(r, plan)) return true;
  const bool plainCopy = Rop3(r.rop) == Rop3(SRCCOPY) && !plan.mirrorX && !plan.mirrorY && InsideTarget(plan, target);
  if (plainCopy && r.source != nullptr) {
    Image from = r.source->Sub(plan.sx.start, plan.sy.start, plan.sx.length, plan.sy.length);
    Image to = target.Sub(plan.dx.start, plan.dy.start, plan.dx.length, plan.dy.length);
    return ScaleImage(from, to, r.target->state.stretchMode);
  }
  std::vector<uint8_t> buffer;
  Image scaled;
  if (RopUsesSource(r.rop)) {
    // The whole destination rectangle is scaled before clipping; refuse absurd sizes.
    if (static_cast<int64_t>(plan.dx.length) * plan.dy.length > kMaxScaledPixels) return false;
    scaled.width = plan.dx.length;
    scaled.height = plan.dy.length;
    scaled.format = target.format;
    scaled.stride = static_cast<ptrdiff_t>(plan.dx.length) * target.BytesPerPixel();
    // The zeros matter when the operation reads a source but none was given: it then counts as
    // black.
    buffer.assign(static_cast<size_t>(scaled.stride) * static_cast<size_t>(scaled.height), 0);
    scaled.top = buffer.data();
    if (r.source != nullptr) {
      Image from = r.source->Sub(plan.sx.start, plan.sy.start, plan.sx.length, plan.sy.length);
      if (!ScaleImage(from, scaled, r.target->state.stretchMode)) return false;
    }
  }
  Combine(r, plan, target, RopUsesSource(r.rop) ? &scaled : nullptr);
  return true;
}

}  // namespace lumora::gdi
