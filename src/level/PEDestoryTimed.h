// A marker behaviour that scenes carry on effect objects; it holds nothing and does nothing.
#pragma once

#include "platform/core/Component.h"

namespace morvak {

class PEDestoryTimed : public platform::Behaviour {};

}  // namespace morvak
