// A legacy animation clip: keyframed number curves, each driving one registered field of a
// component on the playing object or one of its descendants. The hurt panel's red flash is
// one such clip (an image's alpha fading in and out).
//
// A curve's target is written "Child/Path:Type.field", with an optional channel for fields
// of several numbers: ".x", ".y", ".z", ".w" (Vector2, Vector3, rotations as Euler angles)
// or ".r", ".g", ".b", ".a" (Colour). With no "Child/Path:" the target is on the playing
// object itself: "Image.fillAmount", "HurtFlash:Image.colour.a". The field may be a float,
// an int (rounded) or a bool (true from 0.5 on).
//
// A clip file under assets/resources/ (comments allowed):
//   {
//     "wrapMode": "once",        // "once", "loop", "pingPong" or "clampForever"
//     "length": 0.6,             // seconds; the last key's time when left out
//     "curves": [
//       {"target": "Image.colour.a", "keys": [[0, 0], [0.1, 0.6], [0.6, 0]]}
//     ]
//   }
// Keys are [seconds, value] pairs in rising time order; values between keys are linear.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Resource.h"

namespace platform {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct Keyframe {
  float time = 0;  // seconds
  float value = 0;
};

struct AnimationCurve {
  std::vector<Keyframe> keys;  // rising time order
  // Linear between keys, the end keys' values beyond them; 0 without keys.
  float Evaluate(float time) const;
};

// Where a curve's value goes, parsed from "Child/Path:Type.field.c".
struct CurveTarget {
  std::string objectPath;  // relative to the playing object; empty for the object itself
  std::string type;        // registered component type name
  std::string field;       // registered field name
  int channel = -1;        // 0..3 for x/r, y/g, z/b, w/a; -1 for the whole field
  // False with the reason in `error` when the text is not of that form.
  static bool Parse(std::string_view text, CurveTarget& out, std::string& error);
};

struct ClipCurve {
  std::string target;  // as written; see above
  AnimationCurve curve;
};

class AnimationClip : public Resource {
 public:
  std::string name;  // the name Animation::Play takes; the path's last part when empty
  WrapMode wrapMode = WrapMode::Once;
  float length = 0;  // seconds; 0 means the last key's time
  std::vector<ClipCurve> curves;

  void SetCurve(std::string target, AnimationCurve curve) {
    curves.push_back({std::move(target), std::move(curve)});
  }
  float Length() const;  // seconds
  // `name`, else the last part of `path`.
  std::string ClipName() const;
};

// "once", "loop", "pingPong", "clampForever"; false for anything else.
bool WrapModeFromName(std::string_view name, WrapMode& out);

// Reads a clip file. On bad content logs an error naming `where` and the place in the file,
// and returns null.
std::unique_ptr<AnimationClip> LoadAnimationClip(const std::string& jsonText,
                                                 const std::string& where = "animation clip");

// One curve written inline, as a scene gives it: "TARGET | t v | t v ...", for example
// "Image.colour.a | 0 0 | 0.1 0.6 | 0.6 0". False with the reason in `error`.
bool ParseInlineCurve(std::string_view text, ClipCurve& out, std::string& error);

}  // namespace platform
