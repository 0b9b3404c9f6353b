// The players and managers that live for a whole run (music, sound effects, ads, the profile):
// the first one to wake stays and is kept across scene loads; a copy that comes with a later
// scene removes its own object at once, before anything of that scene starts.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace morvak {

// Call from Awake. True when `self` is (now) `instance`; false when `self` was a copy and its
// object is gone, so that Awake stops at once.
template <class T>
bool KeepFirstInstance(T& self, platform::Ref<T>& instance) {
  if (instance && instance.get() != &self) {
    self.world()->DestroyImmediate(self.gameObject());
    return false;
  }
  instance = &self;
  self.world()->DontDestroyOnLoad(self.gameObject());
  return true;
}

}  // namespace morvak
