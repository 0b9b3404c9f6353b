// Joystick to move input, once a physics step.
#include "platform/locomotion/AnimalInputReader.h"

#include "platform/core/GameObject.h"
#include "platform/input/TouchControl.h"
#include "platform/locomotion/AnimalLocomotion.h"
#include "platform/reflect/Registry.h"

namespace platform {

void AnimalInputReader::FixedUpdate() {
  if (!locomotion) locomotion = GetComponent<AnimalLocomotion>();
  AnimalLocomotion* target = locomotion.get();
  if (!target) return;
  // Looked up again while missing: the HUD's joystick may be activated after the animal.
  TouchControl* c = control_.get();
  if (!c || c->name() != controlName) control_ = c = TouchControl::Find(controlName);
  const Vector2 v = c ? c->value() : Vector2{};
  target->move = {v.x, v.y};
}

namespace {
const bool kAnimalInputReaderRegistered =
    RegisterClass<AnimalInputReader>("AnimalInputReader", [](ClassBuilder<AnimalInputReader>& c) {
      c.Base<Behaviour>()
          .Field("locomotion", &AnimalInputReader::locomotion)
          .Field("controlName", &AnimalInputReader::controlName);
    });
}  // namespace

}  // namespace platform
