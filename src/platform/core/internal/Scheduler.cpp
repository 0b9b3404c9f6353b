// Delayed calls by name and the routine scheduler.
#include "platform/core/internal/Scheduler.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

namespace platform {

// ---- delayed and repeating calls ----

void InvokeQueue::Add(Behaviour* target, const std::string& method, float delay, float rate,
                      bool repeating) {
  const ClassInfo* info = target->classInfo();
  const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
  if (!m || m->arg != ArgType::None) {
    Debug::LogError("Trying to Invoke method: " + target->TypeName() + "." + method +
                    " couldn't be called.");
    return;
  }
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  e.target = target;
  e.owner = target;
  e.method = m;
  e.name = method;
  e.due = world_.time().time + std::max(0.0f, delay);
  e.rate = rate;
  e.repeating = repeating;
  e.live = true;
  ++live_;
  heap_.push({e.due, seq_++, index, e.generation});
}

void InvokeQueue::Free(std::uint32_t index) {
  Entry& e = entries_[index];
  if (!e.live) return;
  e.live = false;
  e.target = nullptr;
  e.owner = nullptr;
  ++e.generation;
  --live_;
  free_.push_back(index);
}

void InvokeQueue::Cancel(const Behaviour* target, const std::string* method) {
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.live && e.owner == target && (!method || e.name == *method)) Free(i);
  }
}

bool InvokeQueue::IsInvoking(const Behaviour* target, const std::string& method) const {
  for (const Entry& e : entries_)
    if (e.live && e.owner == target && e.name == method && e.target) return true;
  return false;
}

void InvokeQueue::RunDue() {
  const double now = world_.time().time;
  while (!heap_.empty() && heap_.top().due <= now) {
    HeapItem item = heap_.top();
    heap_.pop();
    Entry* e = &entries_[item.index];
    if (!e->live || e->generation != item.generation) continue;
    Behaviour* target = e->target.get();
    if (!target) {
      Free(item.index);
      continue;
    }
    const MethodInfo* m = e->method;
    const bool repeating = e->repeating;
    if (!repeating) Free(item.index);
    m->call(*target, Value{});
    if (!repeating) continue;
    e = &entries_[item.index];  // the call may have added entries and moved the vector
    if (!e->live || e->generation != item.generation) continue;  // cancelled by the call
    if (e->rate <= 0) {
      // A repeat rate of zero would call every frame forever; treat it as a single call.
      Free(item.index);
      continue;
    }
    e->due = item.due + e->rate;
    heap_.push({e->due, seq_++, item.index, e->generation});
  }
}

// ---- routines ----

void Routine::promise_type::unhandled_exception() {
  Debug::LogError("A routine ended with an exception");
}

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineScheduler::Entry* RoutineScheduler::Find(RoutineId id) {
  const std::uint64_t slot = (id & 0xffffffffu) - 1;
  if (id == 0 || slot >= entries_.size()) return nullptr;
  Entry& e = entries_[slot];
  return e.handle && e.generation == (id >> 32) ? &e : nullptr;
}

RoutineId RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e.handle = h;
  e.owner = owner;
  e.order = started_++;
  e.prev = kNone;
  e.next = owner->routineHead_ ? owner->routineHead_ - 1 : kNone;
  if (e.next != kNone) entries_[e.next].prev = slot;
  owner->routineHead_ = slot + 1;
  ++live_;
  const RoutineId id = (static_cast<RoutineId>(e.generation) << 32) | (slot + 1u);
  Resume(slot);
  return id;
}

void RoutineScheduler::Resume(std::uint32_t slot) {
  Routine::Handle h = entries_[slot].handle;
  const std::uint32_t generation = entries_[slot].generation;
  h.promise().waitKind = WaitKind::None;
  h.resume();
  // The routine may have stopped itself (or its object) while it ran, and may have started
  // others (the entries may have moved).
  const Entry& e = entries_[slot];
  if (!e.handle || e.generation != generation) return;
  if (h.done()) {
    Finish(slot);
    return;
  }
  Park(slot);
}

void RoutineScheduler::Park(std::uint32_t slot) {
  Entry& e = entries_[slot];
  auto& p = e.handle.promise();
  ++e.wait;
  const TimeState& t = world_.time();
  switch (p.waitKind) {
    case WaitKind::Seconds:
      scaled_.push({t.time + std::max(0.0f, p.waitSeconds), e.order, slot, e.wait});
      break;
    case WaitKind::Realtime:
      realtime_.push({t.unscaledTime + std::max(0.0f, p.waitSeconds), e.order, slot, e.wait});
      break;
    case WaitKind::None:
    case WaitKind::Frame:
    case WaitKind::Until:
      everyFrame_.push_back({slot, e.wait});
      break;
  }
}

void RoutineScheduler::Finish(std::uint32_t slot) {
  Entry& e = entries_[slot];
  if (!e.handle) return;
  if (e.prev != kNone)
    entries_[e.prev].next = e.next;
  else
    e.owner->routineHead_ = e.next == kNone ? 0 : e.next + 1;
  if (e.next != kNone) entries_[e.next].prev = e.prev;
  Routine::Handle h = e.handle;
  e.handle = nullptr;
  e.owner = nullptr;
  e.prev = e.next = kNone;
  ++e.generation;
  ++e.wait;  // its heap items and frame waits are stale now
  --live_;
  free_.push_back(slot);
  h.destroy();  // last: the frame's destructors may start or stop routines
}

void RoutineScheduler::Stop(RoutineId id) {
  if (Find(id)) Finish(static_cast<std::uint32_t>((id & 0xffffffffu) - 1));
}

void RoutineScheduler::StopAll(Behaviour* owner) {
  while (owner->routineHead_)
    Finish(owner->routineHead_ - 1);
}

void RoutineScheduler::ResumeDue() {
  const TimeState& t = world_.time();
  // Collect first: a routine resumed now and waiting again must not run twice this frame.
  std::vector<Due> due;
  due.swap(due_);
  due.clear();
  auto drain = [&](Heap& heap, double now) {
    while (!heap.empty() && heap.top().due <= now) {
      const HeapItem item = heap.top();
      heap.pop();
      if (entries_[item.slot].handle && entries_[item.slot].wait == item.wait)
        due.push_back({item.slot, item.wait});
    }
  };
  drain(scaled_, t.time);
  drain(realtime_, t.unscaledTime);
  if (!everyFrame_.empty()) {
    std::vector<Due> frame;
    frame.swap(everyFrame_);
    for (const Due& d : frame) {
      const Entry& e = entries_[d.slot];
      if (!e.handle || e.wait != d.wait) continue;
      auto& p = e.handle.promise();
      if (p.waitKind == WaitKind::Until && p.until && !p.until()) {
        everyFrame_.push_back(d);
        continue;
      }
      due.push_back(d);
    }
  }
  for (const Due& d : due)
    if (entries_[d.slot].handle && entries_[d.slot].wait == d.wait) Resume(d.slot);
  due_.swap(due);  // keeps its memory for the next frame
}

}  // namespace platform
