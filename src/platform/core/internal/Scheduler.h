// The world's two schedulers: delayed and repeating calls by name, and routines. Both keep
// their waiting entries in heaps ordered by due time, so a frame costs nothing for entries
// that are not yet due, however many there are.
#pragma once

#include <cstdint>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {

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
  std::priority_queue<HeapItem, std::vector<HeapItem>, std::greater<HeapItem>> heap_;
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
  size_t live() const { return routines_.size(); }

 private:
  struct Entry {
    Routine::Handle handle;
    Ref<Behaviour> owner;
    Behaviour* ownerRaw = nullptr;
    std::uint32_t wait = 0;  // bumped on every suspension, so stale heap items are skipped
  };
  struct HeapItem {
    double due;
    RoutineId id;
    std::uint32_t wait;
    bool operator>(const HeapItem& o) const { return due != o.due ? due > o.due : id > o.id; }
  };
  using Heap = std::priority_queue<HeapItem, std::vector<HeapItem>, std::greater<HeapItem>>;

  // Resumes one routine and files it under its next wait; ends it when it returns.
  void Resume(RoutineId id);
  void Park(RoutineId id, Entry& e);
  void Finish(RoutineId id);

  World& world_;
  std::unordered_map<RoutineId, Entry> routines_;
  Heap scaled_, realtime_;
  std::vector<RoutineId> everyFrame_;  // NextFrame and WaitUntil
  RoutineId nextId_ = 1;
};

}  // namespace platform
