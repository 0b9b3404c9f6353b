// A list of components kept in the order a scan of the world would meet them, for services
// that must not scan the world every frame (the UI's canvases, the input's touch controls).
// The world keeps its objects in the order they were made and an object's instance id grows
// with that order, so the list is sorted by its objects' ids. Adding the newest object's
// component (the usual case) is an append; removing one is a binary search, and the gaps it
// leaves are swept out once they are half the list, so loading or unloading a scene of n
// registered components costs O(n log n), not O(n²).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {

template <class T>
class WorldOrderList {
 public:
  // In world order; an entry reads null once its component is removed or gone.
  const std::vector<Ref<T>>& items() const { return items_; }

  void Add(T* c) {
    if (!c) return;
    const int order = c->gameObject()->GetInstanceID();
    if (orders_.empty() || orders_.back() < order) {
      orders_.push_back(order);
      items_.emplace_back(c);
      return;
    }
    const auto [lo, hi] = std::equal_range(orders_.begin(), orders_.end(), order);
    for (auto it = lo; it != hi; ++it)
      if (items_[Index(it)].get() == c) return;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(Index(hi)), Ref<T>(c));
    orders_.insert(hi, order);
  }

  void Remove(T* c) {
    if (!c) return;
    const int order = c->gameObject()->GetInstanceID();
    const auto [lo, hi] = std::equal_range(orders_.begin(), orders_.end(), order);
    for (auto it = lo; it != hi; ++it)
      if (items_[Index(it)].get() == c) {
        items_[Index(it)] = nullptr;
        ++gaps_;
      }
    if (gaps_ * 2 > items_.size()) Sweep();
  }

 private:
  size_t Index(std::vector<int>::iterator it) { return static_cast<size_t>(it - orders_.begin()); }
  // Drops the entries that read null (removed, or their component gone).
  void Sweep() {
    size_t kept = 0;
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i]) {
        items_[kept] = items_[i];
        orders_[kept] = orders_[i];
        ++kept;
      }
    items_.resize(kept);
    orders_.resize(kept);
    gaps_ = 0;
  }

  std::vector<Ref<T>> items_;
  std::vector<int> orders_;  // items_[i]'s object's instance id, ascending
  size_t gaps_ = 0;          // entries set to null by Remove since the last sweep
};

}  // namespace platform
