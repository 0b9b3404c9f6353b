/*
 * Registers the empty PEDestoryTimed behaviour under its class name during static initialisation,
 * with platform::Behaviour as its base.
 */
#include "level/PEDestoryTimed.h"

#include "platform/reflect/Registry.h"

namespace morvak {
namespace {

const bool kRegistered = platform::RegisterClass<PEDestoryTimed>(
    "PEDestoryTimed",
    [](platform::ClassBuilder<PEDestoryTimed>& c) { c.Base<platform::Behaviour>(); });

}  // namespace
}  // namespace morvak
