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
  // Only methods without an argument qualify, as RunDue passes an empty Value. A target with no
  // class info has no methods to find and ends here too.
  if (!m || m->arg != ArgType::None) {
    Debug::LogError("Trying to Invoke method: " + target->TypeName() + "." + method +
                    " couldn't be called.");
    return;
  }
  std::uint32_t index;
  // Freed slots are reused so that entries_ does not grow with each call made. The generation
  // tells the new tenant from heap items left by the old one.
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  e.target = target;
  // owner is kept beside the Ref for comparing: Cancel can match by it even after target has
  // turned null.
  e.owner = target;
  e.method = m;
  e.name = method;
  // A negative delay counts as zero. The due time is in scaled time, so paused game time holds the
  // call back.
  e.due = world_.time().time + std::max(0.0f, delay);
  e.rate = rate;
  e.repeating = repeating;
  e.live = true;
  ++live_;
  heap_.push({e.due, seq_++, index, e.generation});
}

// The slot's heap item is not searched for. Raising the generation makes it stale: an item pushed
// with generation 4 is skipped by RunDue once the slot says 5.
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

// A null method cancels all of the target's calls.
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
    // A single call gives up its slot before it runs, so IsInvoking no longer counts it and the
    // method may queue itself anew. The method pointer was copied first because the slot may be
    // refilled meanwhile.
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
    // Counted from the planned time, not from now, so late frames cause no drift. With a rate of
    // 0.5 and a call due at 1.0, a frame at 1.7 runs the calls for 1.0 and 1.5 and leaves the next
    // at 2.0.
    e->due = item.due + e->rate;
    heap_.push({e->due, seq_++, item.index, e->generation});
  }
}

// ---- routines ----

void Routine::promise_type::unhandled_exception() {
  // Returning normally keeps the exception from leaving resume(); the routine then moves to its
  // final suspend point.
  Debug::LogError("A routine ended with an exception");
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& [id, e] : routines_)
    if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  // The scheduler owns the handle from here on and destroys the frame itself. An empty routine
  // gives the id 0.
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  RoutineId id = nextId_++;
  Entry& e = routines_[id];
  e.handle = h;
  e.owner = owner;
  e.ownerRaw = owner;
  // Listed with the owner before the first resume, so a StopAll on the owner finds it from the
  // start.
  owner->routines_.push_back(id);
  // The body runs up to its first wait inside this call, so a short routine may be finished before
  // its id is returned.
  Resume(id);
  return id;
}

void RoutineScheduler::Resume(RoutineId id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  Routine::Handle h = it->second.handle;
  h.promise().waitKind = WaitKind::None;
  // The body can start other routines and change the map, so the iterator from before is not used
  // again.
  h.resume();
  // The routine may have stopped itself (or its object) while it ran.
  it = routines_.find(id);
  if (it == routines_.end()) return;
  if (h.done()) {
    Finish(id);
    return;
  }
  Park(id, it->second);
}

void RoutineScheduler::Park(RoutineId id, Entry& e) {
  auto& p = e.handle.promise();
  // Numbers this wait; ResumeDue ignores a heap item whose number no longer matches.
  ++e.wait;
  const TimeState& t = world_.time();
  switch (p.waitKind) {
    case WaitKind::Seconds:
      scaled_.push({t.time + std::max(0.0f, p.waitSeconds), id, e.wait});
      break;
    case WaitKind::Realtime:
      realtime_.push({t.unscaledTime + std::max(0.0f, p.waitSeconds), id, e.wait});
      break;
    // A suspension that names no wait is treated as a wait for the next frame.
    case WaitKind::None:
    case WaitKind::Frame:
    case WaitKind::Until:
      everyFrame_.push_back(id);
      break;
  }
}

void RoutineScheduler::Finish(RoutineId id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  // The entry leaves the map before the frame is destroyed, because destroying it runs the
  // destructors of the routine's locals, which may call back into the scheduler.
  Entry e = std::move(it->second);
  routines_.erase(it);
  if (Behaviour* owner = e.owner.get()) {
    auto& v = owner->routines_;
    v.erase(std::remove(v.begin(), v.end(), id), v.end());
  }
  e.handle.destroy();
}

void RoutineScheduler::Stop(RoutineId id) {
  Finish(id);
}

void RoutineScheduler::StopAll(Behaviour* owner) {
  // The list is taken from the owner first, so that destructors run by destroy() cannot alter it
  // during the loop.
  std::vector<RoutineId> ids = std::move(owner->routines_);
  owner->routines_.clear();
  for (RoutineId id : ids) {
    auto it = routines_.find(id);
    if (it == routines_.end()) continue;
    Routine::Handle h = it->second.handle;
    routines_.erase(it);
    h.destroy();
  }
}

void RoutineScheduler::ResumeDue() {
  const TimeState& t = world_.time();
  // Collect first: a routine resumed now and waiting again must not run twice this frame.
  std::vector<RoutineId> due;
  auto drain = [&](Heap& heap, double now) {
    while (!heap.empty() && heap.top().due <= now) {
      HeapItem item = heap.top();
      heap.pop();
      auto it = routines_.find(item.id);
      if (it != routines_.end() && it->second.wait == item.wait) due.push_back(item.id);
    }
  };
  drain(scaled_, t.time);
  drain(realtime_, t.unscaledTime);
  std::vector<RoutineId> frame;
  // Swapped out, so that routines which go on waiting collect in a fresh list for the next frame.
  frame.swap(everyFrame_);
  for (RoutineId id : frame) {
    auto it = routines_.find(id);
    if (it == routines_.end()) continue;
    auto& p = it->second.handle.promise();
    // Conditions are tested before any routine resumes, so one that becomes true through a routine
    // resumed below is noticed in the next frame. An empty condition counts as met.
    if (p.waitKind == WaitKind::Until && p.until && !p.until()) {
      everyFrame_.push_back(id);
      continue;
    }
    due.push_back(id);
  }
  // Passes ids, not entries: an earlier routine may have stopped a later one, and Resume then
  // finds nothing and returns.
  for (RoutineId id : due)
    Resume(id);
}

}  // namespace platform
