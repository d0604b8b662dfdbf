// A naive model of regions: the set of pixels it covers inside a fixed
// window, one bit a pixel, with every shape decided pixel by pixel from the
// rules the raster API states (rectangles exclude their right and bottom
// edges; shapes cover the pixels whose centres lie inside them).
#pragma once

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <vector>

#include "wintypes.h"

namespace quillane::fuzz {

// The window: pixels [kLo, kHi) each way. Everything the region fuzzer builds
// stays inside it.
constexpr int kLo = -16;
constexpr int kHi = 80;
constexpr int kSide = kHi - kLo;

class PixelSet {
 public:
  static bool InWindow(long long x, long long y) { return x >= kLo && x < kHi && y >= kLo && y < kHi; }

  bool Has(long long x, long long y) const { return InWindow(x, y) && bits_[Index(x, y)]; }
  void Set(int x, int y, bool v) { bits_[Index(x, y)] = v; }
  bool Empty() const { return bits_.none(); }
  bool operator==(const PixelSet& o) const { return bits_ == o.bits_; }

  // [l, r) x [t, b) after putting the corners in order.
  static PixelSet Rect(int x1, int y1, int x2, int y2) {
    PixelSet s;
    for (int y = std::max(std::min(y1, y2), kLo); y < std::min(std::max(y1, y2), kHi); ++y)
      for (int x = std::max(std::min(x1, x2), kLo); x < std::min(std::max(x1, x2), kHi); ++x) s.Set(x, y, true);
    return s;
  }

  // The ellipse inscribed in the box: pixel centre (x + 1/2, y + 1/2) inside
  // or on the ellipse with centre ((l + r) / 2, (t + b) / 2) and half-axes
  // W / 2, H / 2. Doubling every coordinate keeps it in integers:
  //   (2x + 1 - l - r)^2 / W^2 + (2y + 1 - t - b)^2 / H^2 <= 1.
  static PixelSet Ellipse(int x1, int y1, int x2, int y2) {
    PixelSet s;
    const long long l = std::min(x1, x2), r = std::max(x1, x2);
    const long long t = std::min(y1, y2), b = std::max(y1, y2);
    const long long W = r - l, H = b - t;
    if (W == 0 || H == 0) return s;
    for (int y = kLo; y < kHi; ++y)
      for (int x = kLo; x < kHi; ++x) {
        const long long u = 2LL * x + 1 - l - r, v = 2LL * y + 1 - t - b;
        if (u * u * H * H + v * v * W * W <= W * W * H * H) s.Set(x, y, true);
      }
    return s;
  }

  // A polygon (closed by its last edge). A pixel is inside when its centre is,
  // by the even-odd rule (ALTERNATE) or a non-zero winding number (WINDING),
  // counted along a ray from the centre to the left. A centre lying exactly on
  // an edge counts as right of that edge: two polygons that share an edge
  // never both cover a pixel on it.
  static PixelSet Polygon(const std::vector<POINT>& pts, int mode) {
    PixelSet s;
    const std::size_t n = pts.size();
    for (int y = kLo; y < kHi; ++y)
      for (int x = kLo; x < kHi; ++x) {
        // Doubled coordinates: the centre is (2x + 1, 2y + 1), vertices even.
        const long long cx = 2LL * x + 1, cy = 2LL * y + 1;
        int crossings = 0, winding = 0;
        for (std::size_t i = 0; i < n; ++i) {
          const long long px = 2LL * pts[i].x, py = 2LL * pts[i].y;
          const long long qx = 2LL * pts[(i + 1) % n].x, qy = 2LL * pts[(i + 1) % n].y;
          if (py == qy) continue;
          if (cy < std::min(py, qy) || cy > std::max(py, qy)) continue;  // never equal: cy is odd
          // Crossing at xc = px + (cy - py) (qx - px) / (qy - py); is xc <= cx?
          const long long num = px * (qy - py) + (cy - py) * (qx - px);
          const long long den = qy - py;
          const bool left = den > 0 ? num <= cx * den : num >= cx * den;
          if (!left) continue;
          ++crossings;
          winding += den > 0 ? 1 : -1;
        }
        const bool in = mode == WINDING ? winding != 0 : (crossings & 1) != 0;
        if (in) s.Set(x, y, true);
      }
    return s;
  }

  static PixelSet Combine(const PixelSet& a, const PixelSet& b, int mode) {
    PixelSet s;
    switch (mode) {
      case RGN_AND: s.bits_ = a.bits_ & b.bits_; break;
      case RGN_OR: s.bits_ = a.bits_ | b.bits_; break;
      case RGN_XOR: s.bits_ = a.bits_ ^ b.bits_; break;
      case RGN_DIFF: s.bits_ = a.bits_ & ~b.bits_; break;
      default: s.bits_ = a.bits_; break;  // RGN_COPY
    }
    return s;
  }

  // Moved by (dx, dy); false when a pixel would leave the window.
  bool Shifted(int dx, int dy, PixelSet* out) const {
    PixelSet s;
    for (int y = kLo; y < kHi; ++y)
      for (int x = kLo; x < kHi; ++x) {
        if (!Has(x, y)) continue;
        if (!InWindow(static_cast<long long>(x) + dx, static_cast<long long>(y) + dy)) return false;
        s.Set(x + dx, y + dy, true);
      }
    *out = s;
    return true;
  }

  // The smallest rectangle holding every pixel; (0, 0, 0, 0) when empty.
  RECT Box() const {
    RECT r{0, 0, 0, 0};
    bool any = false;
    for (int y = kLo; y < kHi; ++y)
      for (int x = kLo; x < kHi; ++x) {
        if (!Has(x, y)) continue;
        if (!any) {
          r = RECT{x, y, x + 1, y + 1};
          any = true;
        }
        r.left = std::min<LONG>(r.left, x);
        r.right = std::max<LONG>(r.right, x + 1);
        r.top = std::min<LONG>(r.top, y);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
    return r;
  }

  // NULLREGION, SIMPLEREGION (exactly one rectangle) or COMPLEXREGION.
  int Type() const {
    if (Empty()) return NULLREGION;
    const RECT b = Box();
    return *this == Rect(b.left, b.top, b.right, b.bottom) ? SIMPLEREGION : COMPLEXREGION;
  }

  // The canonical rectangles: each row cut into its maximal runs; touching
  // rows with the same runs make one band; bands top to bottom, runs left to
  // right.
  std::vector<RECT> Bands() const {
    std::vector<RECT> out;
    std::vector<std::pair<int, int>> prev;
    std::size_t bandStart = 0;  // index in `out` of the open band's first rectangle
    for (int y = kLo; y < kHi; ++y) {
      std::vector<std::pair<int, int>> runs;
      for (int x = kLo; x < kHi;) {
        if (!Has(x, y)) {
          ++x;
          continue;
        }
        const int s0 = x;
        while (x < kHi && Has(x, y)) ++x;
        runs.emplace_back(s0, x);
      }
      if (!runs.empty() && runs == prev) {
        for (std::size_t i = bandStart; i < out.size(); ++i) out[i].bottom = y + 1;
      } else {
        bandStart = out.size();
        for (const auto& [l, r] : runs) out.push_back(RECT{l, y, r, y + 1});
      }
      prev = std::move(runs);
    }
    return out;
  }

 private:
  static std::size_t Index(long long x, long long y) {
    return static_cast<std::size_t>((y - kLo) * kSide + (x - kLo));
  }
  std::bitset<static_cast<std::size_t>(kSide) * kSide> bits_;
};

}  // namespace quillane::fuzz
