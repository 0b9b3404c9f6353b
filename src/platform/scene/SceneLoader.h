// Scene files: assets/scenes/<Name>.json, read into the world by name. Templates
// (assets/resources/..., see Template.h) use the same format with exactly one root object.
//
// The format (JSON; // and /* */ comments allowed):
//
//   { "objects": [
//       { "name": "Canvas", "tag": "Untagged", "active": true,
//         "position": [0, 0, 0], "rotation": [0, 0, 0] /* Euler degrees */, "scale": [1, 1, 1],
//         "components": [
//           { "type": "MorvakGameManager", "PlayerPower": 2.0,
//             "HealthBar": "Canvas/HUD/HealthBar",         // an object
//             "Manager": "GameManager#MorvakGameManager",  // a component
//             "clip": "SFX/Jump",                          // a resource
//             "onClick": [{"target": "GameManager", "method": "MorvakGameManager.ButtonMethods",
//                          "arg": "Pause"}] } ],
//         "children": [ { "name": "HUD", "children": [ { "name": "HealthBar" } ] } ] },
//       { "template": "Animals/Deer", "name": "Deer1", "position": [3, 0, 4] }  // an instance
//   ] }
//
// - An object has any of: name (default "GameObject"; no '/'), tag (default "Untagged"),
//   active (default true), position and scale in world units relative to its parent
//   (defaults [0,0,0] and [1,1,1]), rotation as Euler angles in degrees, components, children.
//   Every key is checked: a misspelt one is an error, not a silent default.
// - A component has "type", a registered class name, and any of that class's registered
//   fields by name. Fields not given keep the class's defaults. Values: bool, int, float,
//   string; vectors and colours as lists ([x, y, z], [r, g, b, a]); rotations as Euler
//   degrees; lists as lists; enums as ints.
// - An object reference is a path from a root of the same scene ("Canvas/HUD/HealthBar"); in
//   a template, from the template's root, whose own name (as the template file gives it) is
//   the first element. A component reference is a path plus "#TypeName"; without it, the
//   first component of the field's type on that object. A path that matches two objects
//   (two siblings of one name) is an error. null means none.
// - A resource is its path under assets/resources/ without extension ("SFX/Jump").
// - A bound call (UI events) is {"target": path, "method": "Type.Method", "arg": value}; the
//   type must be on the target and the method must take the argument ("arg" may be left out
//   when the event passes its own value).
// - Many copies of models (a wood's trees) go compactly in an object's "placements":
//     "placements": { "models": ["TreeGiant", "PalmJungle"], "prefix": "Tree",
//                     "rows": [[0, 9.4, -0.01, -42.3, 35, 0.85, 0.166, 0.404, 0.159], ...] }
//   Each row [model, x, y, z, yaw, scale] (then [r, g, b] or [r, g, b, a], optional) is a
//   child, after those of "children", named `prefix` (by default its model's name) and its
//   1-based row number: at [x, y, z], turned `yaw` degrees about its up axis, with one
//   ModelRenderer of models[model] at `scale` and, when given, that coat colour (alpha 1).
//   It is the same object as one written out in full.
// - A template instance is {"template": path} with any of name, tag, active, position,
//   rotation, scale (overriding the template root's) and components (added to its root).
//
// - A class may set rules on its fields (ClassBuilder::Require: "FullHealth" above 0; Range,
//   AtLeast: a rigid body's "mass" 0 or more; Names: an enum field takes only the values it
//   names); they are checked once a component's fields are set, so a value left at a default
//   that breaks one is a mistake too.
// - Numbers must fit: one too large for any type (1e400) is an error where it stands, and a
//   float (a field, an element of a vector or list, a transform value, a call's "arg") must be
//   within +-3.4e38.
// - Nesting is limited: lists and objects inside one another at most 100 levels in one file,
//   objects by "children" at most 32, templates whose root is an instance of another at most 8.
//   Past a limit is a located error, so no file can run the loader out of stack.
// - Size is limited: a file of more than 16 MiB is refused before it is read, and a scene or
//   template that would build more than 1,000,000 objects (its templates' copies counted) is
//   refused, naming the object where the count passes the cap, before any is built.
//
// Every mistake is one error line in the debug log that says where: the file, the object
// path, the component, the field, what was expected and what was found:
//   assets/scenes/MorvakGame.json: object "Canvas/HUD/HealthBar", component Image,
//   field "fillAmount": expected a float, found a string ("full")
// All errors of a file are reported; a scene with any error is not loaded at all.
#pragma once

#include <string>

#include "platform/core/World.h"

namespace platform {

class SceneLoader {
 public:
  // Creates the objects of a scene file in `world`: all objects and components first
  // (inside a batch, so none wakes yet), then every field and reference (so forward
  // references work), then the batch ends and they wake in file order. On any error nothing
  // is left: the objects already made are destroyed at once and the result is false.
  static bool LoadFile(World& world, const std::string& file);
  // The same from text; `file` is the name that messages show.
  static bool LoadText(World& world, const std::string& text, const std::string& file);
  // The file of the scene `name`: <assets>/scenes/<name>.json.
  static std::string SceneFile(const std::string& name);
  // Whether `name` can name a scene at all: a name, not a path. One holding '/' or '\\' (or
  // a NUL byte, or nothing) would reach outside scenes/ or nowhere, and names no scene.
  static bool IsSceneName(const std::string& name);
};

// Makes `world` serve scenes by name from <assets>/scenes/, so that LoadSceneAsync("Menu")
// and LoadSceneNow("Menu") read assets/scenes/Menu.json. A scene exists when its name is a
// scene name (IsSceneName) and its file does; "../resources/Deer" is no scene.
void InstallSceneProvider(World& world);

}  // namespace platform
