// Legacy clips: curve evaluation, target paths, the clip file reader and inline curves.
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/scene/ContentJson.h"

namespace platform {

// Turns clip files and one-line inline curves into keyframes, and evaluates them. Both readers
// check the target with CurveTarget::Parse and the keys with CheckKeys, but store the target only
// as text, which Animation parses again when it binds. Evaluate depends on the rising key order
// that CheckKeys enforces; curves added through SetCurve do not pass that check. A file is
// rejected whole at its first error, whereas the inline parser judges one curve at a time.
float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Keyframe& b = keys[i];
    // Stops at the first key at or after `time`. For keys (0, 0), (0.1, 0.6), (0.6, 0) and time
    // 0.35 that is the last one: 0.6 + (0 - 0.6) * (0.25 / 0.5) = 0.3. Of two keys sharing a time,
    // the earlier gives the value at that exact moment and the later starts the next stretch,
    // which makes a step.
    if (time > b.time) continue;
    const Keyframe& a = keys[i - 1];
    const float span = b.time - a.time;
    return span > 0 ? a.value + (b.value - a.value) * ((time - a.time) / span) : b.value;
  }
  return keys.back().value;
}

bool CurveTarget::Parse(std::string_view text, CurveTarget& out, std::string& error) {
  out = CurveTarget{};
  std::string_view rest = text;
  // The last colon splits the text, so an object path may itself contain colons.
  if (size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    out.objectPath = std::string(text.substr(0, colon));
    rest = text.substr(colon + 1);
    if (out.objectPath.empty())
      return error = "'" + std::string(text) + "': nothing before ':'", false;
  }
  const size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0)
    return error = "'" + std::string(text) + "': expected [Child/Path:]Type.field[.channel]", false;
  out.type = std::string(rest.substr(0, dot));
  std::string_view field = rest.substr(dot + 1);
  // "Image.colour.a" gives type Image, field colour and channel 3. A fourth part would end up
  // inside the channel text and be refused.
  if (size_t dot2 = field.find('.'); dot2 != std::string_view::npos) {
    const std::string_view ch = field.substr(dot2 + 1);
    field = field.substr(0, dot2);
    if (ch == "x" || ch == "r")
      out.channel = 0;
    else if (ch == "y" || ch == "g")
      out.channel = 1;
    else if (ch == "z" || ch == "b")
      out.channel = 2;
    else if (ch == "w" || ch == "a")
      out.channel = 3;
    else
      return error = "'" + std::string(text) + "': the channel is one of x y z w r g b a", false;
  }
  // Tested after the channel is cut off, so that both "Image." and "Image..x" are caught.
  if (field.empty()) return error = "'" + std::string(text) + "': the field name is missing", false;
  out.field = std::string(field);
  return true;
}

float AnimationClip::Length() const {
  // An explicit length wins even when it is shorter than the keys: with 0.6, a key at 1 s is never
  // reached.
  if (length > 0) return length;
  float last = 0;
  for (const ClipCurve& c : curves)
    if (!c.curve.keys.empty()) last = std::max(last, c.curve.keys.back().time);
  return last;
}

std::string AnimationClip::ClipName() const {
  if (!name.empty()) return name;
  // The path "Anim/Deer" gives "Deer"; a path without a slash is used whole.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WrapModeFromName(std::string_view name, WrapMode& out) {
  if (name == "once") return out = WrapMode::Once, true;
  if (name == "loop") return out = WrapMode::Loop, true;
  if (name == "pingPong") return out = WrapMode::PingPong, true;
  if (name == "clampForever") return out = WrapMode::ClampForever, true;
  // `out` is untouched here, so a caller's default mode survives an unknown name.
  return false;
}

namespace {

// Keys must rise in time so that evaluation can walk them.
bool CheckKeys(const std::vector<Keyframe>& keys, std::string& error) {
  if (keys.empty()) return error = "a curve needs at least one key", false;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].time < 0)
      return error = "key " + std::to_string(i) + ": the time is negative", false;
    // Equal times pass, which is what permits a step in a curve.
    if (i > 0 && keys[i].time < keys[i - 1].time)
      return error = "key " + std::to_string(i) + ": keys must be in rising time order", false;
  }
  return true;
}

using content_json::json;
using content_json::Reader;

bool ReadCurve(Reader& r, const json& j, const std::string& at, ClipCurve& out) {
  if (!r.Object(j, at) || !r.OnlyKeys(j, {"target", "keys"}, at)) return false;
  if (!r.String(j, "target", out.target, at, true)) return false;
  // Parsed only to reject a bad target at load time, with its place in the file; the result is
  // dropped.
  CurveTarget target;
  std::string error;
  if (!CurveTarget::Parse(out.target, target, error))
    return r.Fail(Reader::Join(at, "target"), error);
  auto keys = j.find("keys");
  if (keys == j.end()) return r.Fail(at, "'keys' is missing");
  const std::string kat = Reader::Join(at, "keys");
  if (!r.List(*keys, kat)) return false;
  for (size_t i = 0; i < keys->size(); ++i) {
    const json& k = (*keys)[i];
    const std::string iat = Reader::Index(kat, i);
    if (!k.is_array() || k.size() != 2)
      return r.Fail(iat, "expected [seconds, value], found " + Reader::KindOf(k));
    Keyframe key;
    if (!r.ToFloat(k[0], key.time, iat + "[0]") || !r.ToFloat(k[1], key.value, iat + "[1]"))
      return false;
    out.curve.keys.push_back(key);
  }
  if (!CheckKeys(out.curve.keys, error)) return r.Fail(kat, error);
  return true;
}

}  // namespace

std::unique_ptr<AnimationClip> LoadAnimationClip(const std::string& jsonText,
                                                 const std::string& where) {
  Reader r{where, {}};
  json j;
  auto clip = std::make_unique<AnimationClip>();
  // Logs the reader's stored error; the nullptr it returns converts to the empty unique_ptr.
  auto fail = [&] {
    Debug::LogError(r.error);
    return nullptr;
  };
  if (!r.Parse(jsonText, j) || !r.OnlyKeys(j, {"name", "wrapMode", "length", "curves"}, ""))
    return fail();
  std::string wrap = "once";
  if (!r.String(j, "name", clip->name, "") || !r.String(j, "wrapMode", wrap, "") ||
      !r.Number(j, "length", clip->length, ""))
    return fail();
  if (!WrapModeFromName(wrap, clip->wrapMode)) {
    r.Fail("wrapMode",
           "expected \"once\", \"loop\", \"pingPong\" or \"clampForever\", found " + Quoted(wrap));
    return fail();
  }
  // Zero is accepted and means the same as leaving the length out.
  if (clip->length < 0) {
    r.Fail("length", "the length must not be negative");
    return fail();
  }
  auto curves = j.find("curves");
  // The key is required, but an empty list is accepted and gives a clip that drives nothing.
  if (curves == j.end()) {
    r.Fail("", "'curves' is missing");
    return fail();
  }
  if (!r.List(*curves, "curves")) return fail();
  for (size_t i = 0; i < curves->size(); ++i) {
    ClipCurve c;
    if (!ReadCurve(r, (*curves)[i], Reader::Index("curves", i), c)) return fail();
    clip->curves.push_back(std::move(c));
  }
  return clip;
}

bool ParseInlineCurve(std::string_view text, ClipCurve& out, std::string& error) {
  out = ClipCurve{};
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
      s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
      s.remove_suffix(1);
    return s;
  };
  size_t bar = text.find('|');
  // Without a bar, substr takes the whole text as the target, the loop is skipped and CheckKeys
  // reports the missing keys.
  out.target = std::string(trim(text.substr(0, bar)));
  CurveTarget target;
  if (!CurveTarget::Parse(out.target, target, error)) return false;
  while (bar != std::string_view::npos) {
    const size_t next = text.find('|', bar + 1);
    // Copied into a string because strtof needs a terminating zero, which a view into the middle
    // of the text lacks.
    const std::string key(
        trim(text.substr(bar + 1, next == std::string_view::npos ? next : next - bar - 1)));
    const char* p = key.c_str();
    char* end = nullptr;
    Keyframe k;
    k.time = std::strtof(p, &end);
    // strtof leaves `end` at the start when it finds no number.
    const bool timeOk = end != p;
    p = end;
    k.value = std::strtof(p, &end);
    const bool valueOk = end != p;
    while (*end == ' ' || *end == '\t')
      ++end;
    // Text after the second number is an error, as in "0 1 2", and so is the empty key after a
    // trailing bar. strtof also reads "nan" and "inf"; a NaN time would slip through the
    // comparisons in CheckKeys.
    if (!timeOk || !valueOk || *end != '\0' || !std::isfinite(k.time) || !std::isfinite(k.value))
      return error = "key '" + key + "': expected 'seconds value'", false;
    out.curve.keys.push_back(k);
    bar = next;
  }
  return CheckKeys(out.curve.keys, error);
}

}  // namespace platform
