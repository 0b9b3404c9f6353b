// The display backend's registration.
#include "platform/render/Display.h"

namespace platform {

namespace {

// Holds the one backend that opening and finding displays go through. Being a function-local
// static, it can be filled from another file's static initialiser; until then both pointers are
// null, and a later registration replaces an earlier one.
Display::Backend& TheBackend() {
  static Display::Backend backend{nullptr, nullptr};
  return backend;
}

}  // namespace

bool Display::RegisterBackend(const Backend& backend) {
  TheBackend() = backend;
  return true;
}

bool Display::available() {
  return TheBackend().open != nullptr;
}

Display* Display::Open(World& world, const WindowOptions& options, std::string& error) {
  if (!available()) {
    error = "this build has no display (it was configured with MORVAK_DESKTOP=OFF)";
    return nullptr;
  }
  return TheBackend().open(world, options, error);
}

Display* Display::Find(const World& world) {
  return available() ? TheBackend().find(world) : nullptr;
}

}  // namespace platform
