/*
 * Works out the docking geometry on plain rectangles: the work area from a taskbar rectangle,
 * window rectangles written into paired edge slots, the digit-string neighbour texts, and snapping
 * for windows being moved or sized. Window p owns slots 2p-1 and 2p of both edge tables, and any
 * slot past 2N is the work area. To snap, candidates are collected from the horizontal and
 * vertical tables, paired into corners, filtered by span, and then the nearest wins. Coordinates
 * are widened to 64 bits while computing and then saturated back to 32 bits.
 */
#include "docking/dock_geometry.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace docking {
namespace {

// Subtracting in 64 bits means no pair of 32-bit coordinates can overflow.
int64_t Distance(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

int32_t Narrow(int64_t v) {
  // Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647.
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int WindowCount(const DockState& s) { return static_cast<int>(s.dockWindows.size()); }

bool Enabled(const DockState& s, int k) {
  // k is 1-based; an index outside dockEnabled counts as disabled.
  return k >= 1 && k <= static_cast<int>(s.dockEnabled.size()) && s.dockEnabled[k - 1] != 0;
}

// A candidate with the span of its measured edge, which the filter needs.
struct Candidate {
  DockSnapCandidate c;
  int64_t spanStart, spanEnd;
};

// Whether slot c (1-based) of a table is a target for `t`.
bool SlotIsTarget(const DockSnapTargets& t, int c) {
  // Slots past the windows' 2N are the work area's and always attract.
  if (c > 2 * t.windowCount) return true;  // the work area
  // Slots 1 and 2 belong to window 1, slots 3 and 4 to window 2, and so on; the snapping window's
  // own slots are skipped.
  int k = (c + 1) / 2;
  return k != t.self && k >= 1 && k <= static_cast<int>(t.isTarget.size()) && t.isTarget[k - 1];
}

void Push(std::vector<Candidate>& out, const DockEdge& e, int64_t pos, int64_t distance, int source,
          int64_t spanStart, int64_t spanEnd) {
  DockSnapCandidate c;
  c.edge = {Narrow(pos), e.from, e.to};
  c.line = e.pos;
  c.distance = Narrow(distance);
  c.source = source;
  out.push_back({c, spanStart, spanEnd});
}

// One table while moving.  `near` and `extent` are the window's coordinate
// and size on the snapped axis, [s0, s1] its range on the other one.
std::vector<Candidate> CollectMoving(const std::vector<DockEdge>& table, bool horizontal,
                                     const DockSnapTargets& t, int64_t near, int64_t extent,
                                     int64_t s0, int64_t s1,
                                     const std::vector<DockFollower>& followers) {
  std::vector<Candidate> out;
  const int64_t d = t.distance;
  for (int c = 1; c <= static_cast<int>(table.size()); ++c) {
    if (!SlotIsTarget(t, c)) continue;
    const DockEdge& e = table[c - 1];
    // The measured span must overlap the target span widened by D on each side.
    auto reaches = [&](int64_t a0, int64_t a1) { return a1 >= e.from - d && a0 <= e.to + d; };
    if (reaches(s0, s1)) {
      if (Distance(near, e.pos) <= d) Push(out, e, e.pos, Distance(near, e.pos), t.self, s0, s1);
      // The far side snaps by moving the near coordinate: with extent 100, e.pos 500 and
      // near+extent 495 (D 10), the candidate pos is 400 at distance 5.
      if (Distance(near + extent, e.pos) <= d)
        Push(out, e, int64_t{e.pos} - extent, Distance(near + extent, e.pos), t.self, s0, s1);
    }
    for (const DockFollower& f : followers) {
      // A follower's edges sit at offset `off` from the dragged window, so its candidate subtracts
      // `off` and still gives the dragged window's coordinate; its span is the follower's own.
      int64_t off = horizontal ? f.dy : f.dx, size = horizontal ? f.height : f.width;
      int64_t spanOff = horizontal ? f.dx : f.dy, spanSize = horizontal ? f.width : f.height;
      int64_t f0 = s0 + spanOff, f1 = s0 + spanOff + spanSize;
      if (!reaches(f0, f1)) continue;
      int64_t fNear = near + off, fFar = near + off + size;
      if (Distance(fNear, e.pos) <= d)
        Push(out, e, int64_t{e.pos} - off, Distance(fNear, e.pos), f.index, f0, f1);
      if (Distance(fFar, e.pos) <= d)
        Push(out, e, int64_t{e.pos} - off - size, Distance(fFar, e.pos), f.index, f0, f1);
    }
  }
  return out;
}

// One table while sizing: the dragged side at `ref`, [s0, s1] the window's
// range on the other axis.
std::vector<Candidate> CollectSizing(const std::vector<DockEdge>& table, const DockSnapTargets& t,
                                     int64_t ref, int64_t s0, int64_t s1) {
  std::vector<Candidate> out;
  const int64_t d = t.distance;
  for (int c = 1; c <= static_cast<int>(table.size()); ++c) {
    if (!SlotIsTarget(t, c)) continue;
    const DockEdge& e = table[c - 1];
    // Only the dragged side, at `ref`, is measured; the span test keeps the D slack used while
    // moving.
    if (Distance(e.pos, ref) <= d && s0 <= e.to + d && s1 >= e.from - d)
      Push(out, e, e.pos, Distance(e.pos, ref), t.self, s0, s1);
  }
  return out;
}

// Corners are paired before the filter, so near misses still form them.
std::vector<DockSnapCorner> PairCorners(const std::vector<Candidate>& hs,
                                        const std::vector<Candidate>& vs, int64_t refX,
                                        int64_t refY) {
  std::vector<DockSnapCorner> out;
  for (const Candidate& h : hs) {
    for (const Candidate& v : vs) {
      // The two target edges must cross: each one's line lies within the other's span, ends
      // included.
      if (v.c.edge.from <= h.c.line && h.c.line <= v.c.edge.to && h.c.edge.from <= v.c.line &&
          v.c.line <= h.c.edge.to) {
        DockSnapCorner k;
        // The corner takes the vertical candidate's pos as x and the horizontal one's as y;
        // distances are measured from the caller's reference point.
        k.x = v.c.edge.pos;
        k.y = h.c.edge.pos;
        k.distanceX = Narrow(Distance(k.x, refX));
        k.distanceY = Narrow(Distance(k.y, refY));
        k.distanceSquared = int64_t{k.distanceX} * k.distanceX + int64_t{k.distanceY} * k.distanceY;
        out.push_back(k);
      }
    }
  }
  return out;
}

// Drops the candidates whose target span neither overlaps nor touches the
// span of the edge that was measured.
void Filter(std::vector<Candidate>& list) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const Candidate& k) {
                              // There is no D slack here, unlike `reaches`: a target that stops 3
                              // pixels short of the window can still form a corner but gives no
                              // edge snap.
                              return k.c.edge.from > k.spanEnd || k.c.edge.to < k.spanStart;
                            }),
             list.end());
}

const Candidate* Best(const std::vector<Candidate>& list) {
  const Candidate* best = nullptr;
  for (const Candidate& k : list)
    if (!best || k.c.distance < best->c.distance) best = &k;
  return best;
}

const DockSnapCorner* Best(const std::vector<DockSnapCorner>& list) {
  const DockSnapCorner* best = nullptr;
  for (const DockSnapCorner& k : list)
    if (!best || k.distanceSquared < best->distanceSquared) best = &k;
  return best;
}

struct Choice {
  std::optional<int32_t> x, y;
};

// Corners are paired first, then both lists are filtered, then the nearest
// edges or the nearest corner decide.
Choice Choose(std::vector<Candidate> hs, std::vector<Candidate> vs, int64_t refX, int64_t refY) {
  std::vector<DockSnapCorner> corners;
  if (!hs.empty() && !vs.empty()) corners = PairCorners(hs, vs, refX, refY);
  Filter(hs);
  Filter(vs);
  const Candidate* h = Best(hs);
  const Candidate* v = Best(vs);
  const DockSnapCorner* k = Best(corners);
  Choice out;
  if (h && v && k) {
    // The corner wins only when it is strictly nearer on both axes: corner distances 4 and 6
    // against edge distances 5 and 6 fail on y, so the separate edges are used.
    if (k->distanceX < v->c.distance && k->distanceY < h->c.distance) {
      out.x = k->x;
      out.y = k->y;
    } else {
      out.x = v->c.edge.pos;
      out.y = h->c.edge.pos;
    }
    return out;
  }
  if (v) out.x = v->c.edge.pos;
  if (h) out.y = h->c.edge.pos;
  // When there is no full set of edges (for example, one list emptied by the filter), any corner
  // overrides both axes.
  if (k) {
    out.x = k->x;
    out.y = k->y;
  }
  return out;
}

// A negative limit means that side has no limit.
bool Limited(int32_t limit) { return limit >= 0; }

}  // namespace

tk::Rect WorkAreaFromTaskbar(const tk::Rect& t, int screenWidth, int screenHeight) {
  tk::Rect area{0, 0, screenWidth, screenHeight};
  // A zero-size taskbar {0,0,0,0} matches none of the four cases. A bottom bar {0,1040,1920,1080}
  // matches only the third, giving bottom = 1040.
  if (t.top <= 0 && t.left <= 0 && t.right < t.bottom) area.left = t.right;  // left side
  if (t.top <= 0 && t.left <= 0 && t.right > t.bottom) area.top = t.bottom;  // top
  if (t.top > 0 && t.left <= 0) area.bottom = t.top;                         // bottom
  if (t.top <= 0 && t.left > 0) area.right = t.left;                         // right side
  return area;
}

void WriteEdgeSlots(std::vector<DockEdge>& horizontal, std::vector<DockEdge>& vertical, int p,
                    const tk::Rect& r) {
  if (p < 1) return;
  // These are the 0-based indices of slots 2p-1 and 2p; each table is written only when both slots
  // exist.
  size_t first = static_cast<size_t>(2 * p - 2), second = first + 1;
  if (second < horizontal.size()) {
    horizontal[first] = {r.top, r.left, r.right};
    horizontal[second] = {r.bottom, r.left, r.right};
  }
  if (second < vertical.size()) {
    vertical[first] = {r.left, r.top, r.bottom};
    vertical[second] = {r.right, r.top, r.bottom};
  }
}

bool EdgeTouchesRect(const tk::Rect& r, const DockEdge& e, bool horizontal) {
  // Positions must be equal, and spans compare inclusively, so rectangles that meet only at a
  // corner still touch.
  if (horizontal)
    return (r.top == e.pos || r.bottom == e.pos) && r.right >= e.from && r.left <= e.to;
  return (r.left == e.pos || r.right == e.pos) && r.bottom >= e.from && r.top <= e.to;
}

void ApplyDockAdjacency(DockState& s, int a, const tk::Rect* r) {
  const int n = WindowCount(s);
  // Without a neighbour text for every window, nothing is changed.
  if (a < 1 || a > n || static_cast<int>(s.dockNeighbours.size()) < n) return;
  const char digit = static_cast<char>('0' + a);
  std::vector<char> touching(n, 0);
  // With a null r or a disabled a, `touching` stays all zero: a's text becomes empty and a's digit
  // leaves every other text.
  if (r && Enabled(s, a)) {
    auto scan = [&](const std::vector<DockEdge>& table, bool horizontal) {
      // Capping the slots at 2n leaves out the work-area slots.
      const int slots = std::min(static_cast<int>(table.size()), 2 * n);
      for (int k = 1; k <= slots; ++k) {
        int b = (k + 1) / 2;
        if (b == a || !Enabled(s, b)) continue;
        // Both of a's lines are tested; a hit on either marks b once.
        if (!EdgeTouchesRect(*r, table[k - 1], horizontal)) continue;
        touching[b - 1] = 1;
        std::string& text = s.dockNeighbours[b - 1];
        if (text.find(digit) == std::string::npos) text += digit;
      }
    };
    scan(s.dockHorizontalEdges, true);
    scan(s.dockVerticalEdges, false);
  }
  std::string own;
  for (int b = 1; b <= n; ++b)
    if (touching[b - 1]) own += static_cast<char>('0' + b);
  s.dockNeighbours[a - 1] = own;
  for (int b = 1; b <= n; ++b) {
    if (b == a || touching[b - 1]) continue;
    std::string& text = s.dockNeighbours[b - 1];
    size_t at = text.find(digit);
    // Only windows not touching a lose its digit; the ones that touch got it during the scan.
    if (at != std::string::npos) text.erase(at, 1);
  }
}

void CollectConnectedWindows(const DockState& s, int a, std::vector<char>& reached) {
  const int n = WindowCount(s);
  if (a < 1 || a > static_cast<int>(s.dockNeighbours.size())) return;
  if (static_cast<int>(reached.size()) < n) reached.resize(n, 0);
  const std::string text = s.dockNeighbours[a - 1];  // a copy: the walk may not change it
  for (char ch : text) {
    int b = ch - '0';
    // Checking `reached` before recursing stops cycles. Window 1 is neither marked nor walked
    // through, and a itself is never marked.
    if (b < 1 || b > n || b == a || b == 1 || !Enabled(s, b) || reached[b - 1]) continue;
    reached[b - 1] = 1;
    CollectConnectedWindows(s, b, reached);
  }
}

// For example, HTLEFT (10) leaves only the left side free, and HTTOPLEFT (13) gives
// {false,false,true,true}.
bool FixedSidesFromHitTest(int hitTest, DockFixedSides* sides) {
  // HTLEFT .. HTBOTTOMRIGHT: {left, top, right, bottom} fixed.
  static const DockFixedSides kTable[8] = {
      {false, true, true, true},  {true, true, false, true},  {true, false, true, true},
      {false, false, true, true}, {true, false, false, true}, {true, true, true, false},
      {false, true, true, false}, {true, true, false, false},
  };
  if (hitTest < 10 || hitTest > 17) return false;
  *sides = kTable[hitTest - 10];
  return true;
}

bool FixedSidesFromSizingEdge(int edge, DockFixedSides* sides) {
  // WMSZ_LEFT .. WMSZ_BOTTOMRIGHT, in the order of the hit-test codes.
  static const int kHitTest[8] = {10, 11, 12, 13, 14, 15, 16, 17};
  // Sizing edge codes 1..8 map in order onto hit-test codes 10..17: WMSZ_BOTTOM (6) becomes 15.
  if (edge < 1 || edge > 8) return false;
  return FixedSidesFromHitTest(kHitTest[edge - 1], sides);
}

void SnapMovingRect(tk::Rect& rect, const DockSnapTargets& t,
                    const std::vector<DockFollower>& followers) {
  static const std::vector<DockEdge> kNone;
  // A missing table is treated as empty, so that axis gets no candidates.
  const std::vector<DockEdge>& hTable = t.horizontal ? *t.horizontal : kNone;
  const std::vector<DockEdge>& vTable = t.vertical ? *t.vertical : kNone;
  const int64_t w = int64_t{rect.right} - rect.left, h = int64_t{rect.bottom} - rect.top;
  // The horizontal table snaps top (the y choice) and the vertical table snaps left (x). The size
  // is kept because right and bottom are recomputed from w and h.
  auto hs = CollectMoving(hTable, true, t, rect.top, h, rect.left, rect.right, followers);
  auto vs = CollectMoving(vTable, false, t, rect.left, w, rect.top, rect.bottom, followers);
  Choice c = Choose(std::move(hs), std::move(vs), rect.left, rect.top);
  if (c.x) rect.left = *c.x;
  if (c.y) rect.top = *c.y;
  rect.right = Narrow(rect.left + w);
  rect.bottom = Narrow(rect.top + h);
}

void SnapSizingRect(tk::Rect& r, const DockSnapTargets& t, const DockFixedSides& fixed,
                    const DockSizeLimits& lim) {
  // Each clamp keeps the opposite side fixed. With minWidth 200 and left dragged to right-150,
  // clampLeft sets left to right-200.
  auto clampLeft = [&] {
    if (Limited(lim.minWidth) && int64_t{r.right} - r.left < lim.minWidth)
      r.left = r.right - lim.minWidth;
    if (Limited(lim.maxWidth) && int64_t{r.right} - r.left > lim.maxWidth)
      r.left = r.right - lim.maxWidth;
  };
  auto clampRight = [&] {
    if (Limited(lim.minWidth) && int64_t{r.right} - r.left < lim.minWidth)
      r.right = r.left + lim.minWidth;
    if (Limited(lim.maxWidth) && int64_t{r.right} - r.left > lim.maxWidth)
      r.right = r.left + lim.maxWidth;
  };
  auto clampTop = [&] {
    if (Limited(lim.minHeight) && int64_t{r.bottom} - r.top < lim.minHeight)
      r.top = r.bottom - lim.minHeight;
    if (Limited(lim.maxHeight) && int64_t{r.bottom} - r.top > lim.maxHeight)
      r.top = r.bottom - lim.maxHeight;
  };
  auto clampBottom = [&] {
    if (Limited(lim.minHeight) && int64_t{r.bottom} - r.top < lim.minHeight)
      r.bottom = r.top + lim.minHeight;
    if (Limited(lim.maxHeight) && int64_t{r.bottom} - r.top > lim.maxHeight)
      r.bottom = r.top + lim.maxHeight;
  };

  // The dragged side of each axis: 0 none, 1 left / top, 2 right / bottom
  // (right and bottom win when both sides are dragged).
  int dragX = 0, dragY = 0;
  // Clamping happens before snapping, so the reference points measure the limited rectangle.
  if (!fixed.left) {
    clampLeft();
    dragX = 1;
  }
  if (!fixed.right) {
    clampRight();
    dragX = 2;
  }
  if (!fixed.top) {
    clampTop();
    dragY = 1;
  }
  if (!fixed.bottom) {
    clampBottom();
    dragY = 2;
  }
  // When no side on an axis is dragged, its reference is unused, because that axis collects no
  // candidates.
  const int64_t refX = dragX == 1 ? r.left : r.right;
  const int64_t refY = dragY == 1 ? r.top : r.bottom;

  static const std::vector<DockEdge> kNone;
  std::vector<Candidate> hs, vs;
  // An axis with no dragged side collects no candidates, so Choose leaves it empty and that side
  // stays where it is.
  if (dragY) hs = CollectSizing(t.horizontal ? *t.horizontal : kNone, t, refY, r.left, r.right);
  if (dragX) vs = CollectSizing(t.vertical ? *t.vertical : kNone, t, refX, r.top, r.bottom);
  Choice c = Choose(std::move(hs), std::move(vs), refX, refY);

  if (dragY == 1) {
    // Without a snap the clamped side stays; clamping again means a snap can never break the size
    // limits.
    r.top = c.y.value_or(r.top);
    clampTop();
  }
  if (dragY == 2) {
    r.bottom = c.y.value_or(r.bottom);
    clampBottom();
  }
  if (dragX == 1) {
    r.left = c.x.value_or(r.left);
    clampLeft();
  }
  if (dragX == 2) {
    r.right = c.x.value_or(r.right);
    clampRight();
  }
}

}  // namespace docking
