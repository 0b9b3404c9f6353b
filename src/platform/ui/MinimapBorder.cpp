// Spreading the icons held at a minimap's edge.
//
// The icons run along a loop: the map's rectangle shrunk by half the largest icon, walked
// anticlockwise from its bottom-left corner, each icon at an arc length. Between two
// neighbours the loop must keep their half sizes plus kGap. With the order fixed, placing
// them as near as possible to where they point (least squares) is an isotonic regression
// once each icon's arc length is taken less the gaps before it; the loop is cut open where
// the neighbours are furthest apart. Round a corner the straight distance is shorter than the
// arc, so pairs that still come too close there get a longer arc and are placed again.
#include "platform/ui/MinimapBorder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {
namespace {

float Across(float size) {
  return std::isfinite(size) && size > 0 ? size : 0;
}

// The loop the icons' centres run along.
struct Loop {
  float x0, y0, w, h;

  float length() const { return 2 * (w + h); }

  // The arc length of the point of the loop nearest to `p`.
  float Along(Vector2 p) const {
    const float x = std::clamp(p.x, x0, x0 + w), y = std::clamp(p.y, y0, y0 + h);
    const float left = x - x0, right = x0 + w - x, bottom = y - y0, top = y0 + h - y;
    const float nearest = std::min({left, right, bottom, top});
    if (nearest == bottom) return x - x0;
    if (nearest == right) return w + (y - y0);
    if (nearest == top) return w + h + (x0 + w - x);
    return 2 * w + h + (y0 + h - y);
  }

  Vector2 At(float s) const {
    const float total = length();
    s = std::fmod(s, total);
    if (s < 0) s += total;
    if (s <= w) return {x0 + s, y0};
    s -= w;
    if (s <= h) return {x0 + w, y0 + s};
    s -= h;
    if (s <= w) return {x0 + w - s, y0 + h};
    s -= w;
    return {x0, y0 + h - std::min(s, h)};
  }
};

// Non-decreasing values nearest to `v` in least squares (pool adjacent violators).
std::vector<float> Isotonic(const std::vector<float>& v) {
  struct Block {
    double sum;
    int count;
    double mean() const { return sum / count; }
  };
  std::vector<Block> blocks;
  for (float x : v) {
    blocks.push_back({x, 1});
    while (blocks.size() > 1 && blocks[blocks.size() - 2].mean() > blocks.back().mean()) {
      blocks[blocks.size() - 2].sum += blocks.back().sum;
      blocks[blocks.size() - 2].count += blocks.back().count;
      blocks.pop_back();
    }
  }
  std::vector<float> out;
  out.reserve(v.size());
  for (const Block& b : blocks)
    out.insert(out.end(), b.count, static_cast<float>(b.mean()));
  return out;
}

// Arc lengths for icons wanting `s` (ascending) on a loop of length `total`, neighbour k and
// k + 1 at least `gap[k]` apart (the last gap closes the loop).
std::vector<float> Place(const std::vector<float>& s, std::vector<float> gap, float total) {
  const size_t n = s.size();
  const float sum = std::accumulate(gap.begin(), gap.end(), 0.0f);
  if (sum > total)
    for (float& g : gap)
      g *= total / sum;  // more than the loop holds: squeezed evenly
  // Cut the loop open after the neighbour pair with the most room between them.
  size_t cut = 0;
  float room = -INFINITY;
  for (size_t k = 0; k < n; ++k) {
    const float apart = (k + 1 < n ? s[k + 1] : s[0] + total) - s[k] - gap[k];
    if (apart > room) {
      room = apart;
      cut = k;
    }
  }
  const size_t first = (cut + 1) % n;
  std::vector<float> want(n), before(n), v(n);
  float gaps = 0;
  for (size_t j = 0; j < n; ++j) {
    const size_t k = (first + j) % n;
    want[j] = s[k] + (first + j >= n ? total : 0);
    before[j] = gaps;
    v[j] = want[j] - gaps;
    gaps += gap[k];
  }
  std::vector<float> fit = Isotonic(v);
  const float closing = gap[cut];
  if ((fit[n - 1] + before[n - 1]) - (fit[0] + before[0]) > total - closing + 1e-3f) {
    // Too full to keep every icon near its own spot: one tight row round their mean.
    const float mean = std::accumulate(v.begin(), v.end(), 0.0f) / static_cast<float>(n);
    std::fill(fit.begin(), fit.end(), mean);
  }
  std::vector<float> out(n);
  for (size_t j = 0; j < n; ++j)
    out[(first + j) % n] = fit[j] + before[j];
  return out;
}

}  // namespace

Vector2 MinimapBorder::Inside(const Rect& rect, Vector2 p, float size) {
  const float half = std::min(Across(size) * 0.5f, std::min(rect.width, rect.height) * 0.5f);
  return {std::clamp(p.x, rect.x + half, rect.x + rect.width - half),
          std::clamp(p.y, rect.y + half, rect.y + rect.height - half)};
}

std::vector<Vector2> MinimapBorder::Spread(const Rect& rect, const std::vector<Item>& items) {
  const size_t n = items.size();
  std::vector<Vector2> out(n);
  for (size_t i = 0; i < n; ++i)
    out[i] = Inside(rect, items[i].centre, items[i].size);
  if (n < 2 || !(rect.width > 0) || !(rect.height > 0)) return out;

  float largest = 0;
  for (const Item& it : items)
    largest = std::max(largest, Across(it.size));
  const float inset = std::min(largest * 0.5f, std::min(rect.width, rect.height) * 0.5f);
  const Loop loop{rect.x + inset, rect.y + inset, rect.width - 2 * inset, rect.height - 2 * inset};
  const float total = loop.length();
  if (!(total > 0)) return out;

  // The icons in their order round the loop (ties in the order given).
  std::vector<float> along(n);
  for (size_t i = 0; i < n; ++i)
    along[i] = loop.Along(out[i]);
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return along[a] < along[b]; });
  std::vector<float> s(n), need(n), gap(n);
  for (size_t k = 0; k < n; ++k) {
    s[k] = along[order[k]];
    need[k] = (Across(items[order[k]].size) + Across(items[order[(k + 1) % n]].size)) * 0.5f + kGap;
    gap[k] = need[k];
  }

  std::vector<float> t = Place(s, gap, total);
  const bool full = std::accumulate(need.begin(), need.end(), 0.0f) >= total;
  for (int round = 0; round < 4 && !full; ++round) {
    bool again = false;
    for (size_t k = 0; k < n; ++k) {
      // Only neighbours close along the loop (of two icons, the short way round).
      float arc = std::fmod(t[(k + 1) % n] - t[k], total);
      if (arc < 0) arc += total;
      if (arc > 2 * need[k]) continue;
      const float apart = (loop.At(t[(k + 1) % n]) - loop.At(t[k])).magnitude();
      if (apart < need[k] - 1e-3f && gap[k] < need[k] * 1.5f) {
        gap[k] = std::min(need[k] * 1.5f, gap[k] * need[k] / std::max(apart, need[k] * 0.5f));
        again = true;
      }
    }
    if (!again) break;
    t = Place(s, gap, total);
  }

  for (size_t k = 0; k < n; ++k) {
    const size_t i = order[k];
    Vector2 p = loop.At(t[k]);
    // Each icon lies against the map's own edge, as near as its size lets it.
    const float half = std::min(Across(items[i].size) * 0.5f, inset);
    if (p.x <= loop.x0) p.x = rect.x + half;
    if (p.x >= loop.x0 + loop.w) p.x = rect.x + rect.width - half;
    if (p.y <= loop.y0) p.y = rect.y + half;
    if (p.y >= loop.y0 + loop.h) p.y = rect.y + rect.height - half;
    out[i] = Inside(rect, p, items[i].size);
  }
  return out;
}

}  // namespace platform
