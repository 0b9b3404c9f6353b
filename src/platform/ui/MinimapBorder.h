// Where the icons held at a minimap's edge go on the screen. Things out of view in nearly the
// same direction would all land on one spot of the edge and hide one another; instead they
// are spread along the edge, in the same order round the map, each as near to its own
// bearing as its neighbours allow. So every icon keeps its own picture and colour (a deer is
// still a deer, the drop point still the drop point) and still points the right way on a
// small phone map. Icons that do not touch stay exactly where they were. Only when more
// icons are held than the whole edge can take side by side do they overlap, evenly spaced.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

class MinimapBorder {
 public:
  // Screen pixels kept free between two neighbours along the edge.
  static constexpr float kGap = 2;

  struct Item {
    Vector2 centre;  // screen pixels: where the icon points, on or near the map's edge
    float size;      // screen pixels across
  };

  // `p` moved so that an icon `size` pixels across lies wholly inside `rect` (centred across
  // a rect narrower than the icon).
  static Vector2 Inside(const Rect& rect, Vector2 p, float size);
  // The centres, in the order of `items`, of the icons held at the edge of the map drawn in
  // `rect`: each wholly inside the map and clear of the others along the edge.
  static std::vector<Vector2> Spread(const Rect& rect, const std::vector<Item>& items);
};

}  // namespace platform
