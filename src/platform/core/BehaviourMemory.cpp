// Where behaviours live: in blocks of their own, one free list per size class, so that the
// behaviours a frame hook visits lie close together in memory instead of spread among
// objects, transforms and strings (a pass over 100,000 of them streams instead of missing the
// cache on each). Freed memory is kept for the next behaviour of its size class.
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "platform/core/Component.h"

// The sanitizers see a use after free only in memory the allocator hands back to them.
#if defined(__SANITIZE_ADDRESS__)
#define MORVAK_PLAIN_BEHAVIOUR_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVAK_PLAIN_BEHAVIOUR_MEMORY 1
#endif
#endif

namespace platform {
#ifndef MORVAK_PLAIN_BEHAVIOUR_MEMORY
namespace {

constexpr std::size_t kGrain = 16;                   // bytes between size classes
constexpr std::size_t kLargest = 512;                // larger behaviours use the heap
constexpr std::size_t kBlock = 64 * 1024;            // bytes a size class takes at a time
constexpr std::size_t kClasses = kLargest / kGrain;  // sizes 16, 32 ... 512

struct FreeSlot {
  FreeSlot* next;
};

struct Arena {
  std::mutex lock;  // behaviours are made on the main thread, but nothing forbids others
  FreeSlot* free[kClasses] = {};
  char* bump[kClasses] = {};  // the unused rest of each class's newest block
  char* end[kClasses] = {};
  std::vector<void*> blocks;  // kept to the end of the process, reused through the free lists

  void* Take(std::size_t size) {
    const std::size_t c = (size + kGrain - 1) / kGrain - 1;
    const std::size_t slot = (c + 1) * kGrain;
    std::lock_guard<std::mutex> hold(lock);
    if (FreeSlot* s = free[c]) {
      free[c] = s->next;
      return s;
    }
    if (bump[c] == nullptr || static_cast<std::size_t>(end[c] - bump[c]) < slot) {
      // Blocks start on a cache line, so a behaviour of 64 bytes takes exactly one.
      void* block = ::operator new (kBlock, std::align_val_t{64});
      blocks.push_back(block);
      bump[c] = static_cast<char*>(block);
      end[c] = bump[c] + kBlock;
    }
    void* p = bump[c];
    bump[c] += slot;
    return p;
  }
  void Give(void* p, std::size_t size) {
    const std::size_t c = (size + kGrain - 1) / kGrain - 1;
    std::lock_guard<std::mutex> hold(lock);
    auto* s = static_cast<FreeSlot*>(p);
    s->next = free[c];
    free[c] = s;
  }
};

// Never destroyed: behaviours held by statics may be freed after main returns.
Arena& TheArena() {
  static Arena* arena = new Arena();
  return *arena;
}

}  // namespace

void* Behaviour::operator new(std::size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  return TheArena().Take(size);
}

void Behaviour::operator delete(void* p, std::size_t size) {
  if (!p) return;
  if (size == 0 || size > kLargest) {
    ::operator delete(p);
    return;
  }
  TheArena().Give(p, size);
}
#else
void* Behaviour::operator new(std::size_t size) {
  return ::operator new(size);
}
void Behaviour::operator delete(void* p, std::size_t) {
  ::operator delete(p);
}
#endif

// Over-aligned behaviours (rare) take the heap's aligned memory.
void* Behaviour::operator new(std::size_t size, std::align_val_t align) {
  return ::operator new(size, align);
}
void Behaviour::operator delete(void* p, std::size_t, std::align_val_t align) {
  ::operator delete(p, align);
}

}  // namespace platform
