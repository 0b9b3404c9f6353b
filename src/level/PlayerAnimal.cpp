// The player animal's registration, so that a scene field may name any kind of it.
#include "level/PlayerAnimal.h"

#include "platform/reflect/Registry.h"

namespace morvak {
namespace {

const bool kRegistered = platform::RegisterClass<PlayerAnimal>(
    "PlayerAnimal", [](platform::ClassBuilder<PlayerAnimal>& c) { c.Base<platform::Behaviour>(); });

}  // namespace
}  // namespace morvak
