// Instance ids and life tokens.
#include "platform/core/Object.h"

namespace platform {
namespace {
int g_nextInstanceId = 1;
}

Object::Object() : token_(std::make_shared<const char>(0)), id_(g_nextInstanceId++) {}
Object::~Object() = default;

}  // namespace platform
