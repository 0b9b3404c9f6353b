// Registration of the core's own classes: every behaviour inherits "enabled" from here.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

namespace platform {
namespace {

const bool kBehaviourRegistered =
    RegisterClass<Behaviour>("Behaviour", [](ClassBuilder<Behaviour>& c) {
      c.Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
    });

}  // namespace
}  // namespace platform
