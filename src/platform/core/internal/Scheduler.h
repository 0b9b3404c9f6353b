// The world's two schedulers: delayed and repeating calls by name, and routines. Both keep
// their waiting entries ordered by due time (DueQueue), so a frame costs nothing for entries
// that are not yet due, however many there are, and little for each one that falls due.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {

// Items taken smallest first (by `operator>`), as from a heap. Most waits are filed in the
// order they fall due (a repeating call or a routine waiting the same time again, files behind
// all the others): those join a plain queue at its end, in constant time, and only the others
// go through the heap. The next item is the smaller of the two fronts.
template <class Item>
class DueQueue {
 public:
  bool empty() const { return heap_.empty() && head_ == run_.size(); }
  const Item& top() const { return FromRun() ? run_[head_] : heap_.front(); }
  void pop() {
    if (FromRun()) {
      if (++head_ == run_.size()) {
        run_.clear();
        head_ = 0;
      } else if (head_ >= 1024 && head_ * 2 >= run_.size()) {
        run_.erase(run_.begin(), run_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
      }
      return;
    }
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<Item>());
    heap_.pop_back();
  }
  void push(const Item& item) {
    if (head_ == run_.size() || !(run_.back() > item)) {
      if (head_ == run_.size()) {
        run_.clear();
        head_ = 0;
      }
      run_.push_back(item);
      return;
    }
    heap_.push_back(item);
    std::push_heap(heap_.begin(), heap_.end(), std::greater<Item>());
  }

 private:
  bool FromRun() const {
    if (head_ == run_.size()) return false;
    return heap_.empty() || !(run_[head_] > heap_.front());
  }
  std::vector<Item> heap_;
  std::vector<Item> run_;  // ascending from head_
  size_t head_ = 0;
};

struct MethodInfo;
class World;

class InvokeQueue {
 public:
  explicit InvokeQueue(World& world) : world_(world) {}
  void Add(Behaviour* target, const std::string& method, float delay, float rate, bool repeating);
  void Cancel(const Behaviour* target, const std::string* method);
  bool IsInvoking(const Behaviour* target, const std::string& method) const;
  // Runs every call due at the current scaled time.
  void RunDue();
  size_t pending() const { return live_; }

 private:
  struct Entry {
    Ref<Behaviour> target;
    const Behaviour* owner = nullptr;  // for cancelling, compared only, never used
    const MethodInfo* method = nullptr;
    std::string name;
    double due = 0;
    float rate = 0;
    bool repeating = false;
    bool live = false;
    std::uint32_t generation = 0;
  };
  struct HeapItem {
    double due;
    std::uint64_t seq;
    std::uint32_t index;
    std::uint32_t generation;
    bool operator>(const HeapItem& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  void Free(std::uint32_t index);

  World& world_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> free_;
  DueQueue<HeapItem> heap_;
  std::uint64_t seq_ = 0;
  size_t live_ = 0;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  ~RoutineScheduler();
  RoutineId Start(Behaviour* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(Behaviour* owner);
  // Resumes every routine whose wait is over.
  void ResumeDue();
  size_t live() const { return live_; }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  // A routine's slot; an id is the slot's index + 1 with its generation above, so the id of
  // a routine that ended never names the slot's next routine.
  struct Entry {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t wait = 0;  // bumped on every suspension, so stale heap items are skipped
    std::uint32_t prev = kNone, next = kNone;  // the owner's other routines
    std::uint64_t order = 0;  // when it started: equal due times resume in that order
  };
  struct HeapItem {
    double due;
    std::uint64_t order;  // the routine's Entry::order
    std::uint32_t slot;
    std::uint32_t wait;
    bool operator>(const HeapItem& o) const { return due != o.due ? due > o.due : order > o.order; }
  };
  using Heap = DueQueue<HeapItem>;
  struct Due {
    std::uint32_t slot;
    std::uint32_t wait;
  };

  // The live entry an id names, or null.
  Entry* Find(RoutineId id);
  // Resumes one routine and files it under its next wait; ends it when it returns.
  void Resume(std::uint32_t slot);
  void Park(std::uint32_t slot);
  // Unlinks the routine from its owner and frees its slot (its frame destroyed).
  void Finish(std::uint32_t slot);

  World& world_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> free_;
  size_t live_ = 0;
  Heap scaled_, realtime_;
  std::vector<Due> everyFrame_;  // NextFrame and WaitUntil
  std::vector<Due> due_;         // this frame's, reused
  std::uint64_t started_ = 0;
};

}  // namespace platform
