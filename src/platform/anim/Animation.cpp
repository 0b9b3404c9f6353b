// The legacy animation component: clip lookup, binding curves to fields, sampling.
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/internal/AnimationService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

namespace platform {

// Builds the inline clip on first need and once at most: later edits of the inline fields have no
// effect. With no curves it returns before setting the flag, so curves filled in later are still
// picked up. One bad curve is logged and left out; the clip exists even if every curve failed, and
// then still counts as the default ahead of `clips`.
void Animation::BuildInlineClip() {
  if (inlineBuilt_ || inlineCurves.empty()) return;
  inlineBuilt_ = true;
  auto c = std::make_unique<AnimationClip>();
  c->name = inlineName;
  const std::string where = "Animation on '" + gameObject()->Path() + "': ";
  if (!WrapModeFromName(inlineWrapMode, c->wrapMode))
    Debug::LogError(
        where +
        "inlineWrapMode: expected \"once\", \"loop\", \"pingPong\" or \"clampForever\", found \"" +
        inlineWrapMode + "\"; playing once");
  for (size_t i = 0; i < inlineCurves.size(); ++i) {
    ClipCurve curve;
    std::string error;
    if (ParseInlineCurve(inlineCurves[i], curve, error))
      c->curves.push_back(std::move(curve));
    else
      Debug::LogError(where + "inlineCurves[" + std::to_string(i) + "]: " + error);
  }
  inline_ = std::move(c);
}

void Animation::AddClip(AnimationClip* c, std::string name) {
  if (!c) return;
  // A name already added is pointed at the new clip. A clip that is playing goes on, since
  // `playing_` holds the clip itself.
  for (auto& entry : added_)
    if (entry.first == name) {
      entry.second = c;
      return;
    }
  added_.emplace_back(std::move(name), c);
}

// The first match wins: clips from AddClip, then `clip`, `clips` and the inline one. An added clip
// can therefore hide a content clip of the same name.
AnimationClip* Animation::GetClip(std::string_view name) const {
  for (const auto& entry : added_)
    if (entry.first == name) return entry.second;
  if (clip && clip->ClipName() == name) return clip;
  for (AnimationClip* c : clips)
    if (c && c->ClipName() == name) return c;
  const_cast<Animation*>(this)->BuildInlineClip();
  if (inline_ && inline_->name == name) return inline_.get();
  return nullptr;
}

AnimationClip* Animation::defaultClip() const {
  if (clip) return clip;
  const_cast<Animation*>(this)->BuildInlineClip();
  if (inline_) return inline_.get();
  for (AnimationClip* c : clips)
    if (c) return c;
  return nullptr;
}

void Animation::Play() {
  AnimationClip* c = defaultClip();
  if (!c) {
    Debug::LogWarning("Animation on '" + gameObject()->Path() + "': there is no clip to play");
    return;
  }
  // The inline clip goes by its bare `name`, the same text GetClip compares.
  playingName_ = c == inline_.get() ? c->name : c->ClipName();
  StartClip(c);
}

void Animation::Play(std::string name) {
  AnimationClip* c = GetClip(name);
  if (!c) {
    Debug::LogWarning("Animation on '" + gameObject()->Path() + "': no clip named '" + name + "'");
    return;
  }
  // Keeps the name that was asked for, which for an added clip may differ from ClipName();
  // IsPlaying compares with this one.
  playingName_ = std::move(name);
  StartClip(c);
}

void Animation::StartClip(AnimationClip* c) {
  bindings_.clear();
  for (const ClipCurve& curve : c->curves) {
    CurveTarget target;
    Binding b;
    std::string error;
    if (!CurveTarget::Parse(curve.target, target, error) ||
        !b.channel.Bind(*gameObject(), target, error)) {
      // Bad content: the rest of the clip still plays.
      Debug::LogError("Animation on '" + gameObject()->Path() + "': clip '" + c->ClipName() +
                      "': curve '" + curve.target + "': " + error);
      continue;
    }
    // Points into the clip's own curve list, so that list must not change while the clip plays.
    b.curve = &curve.curve;
    bindings_.push_back(std::move(b));
  }
  playing_ = c;
  time_ = 0;
  // Writes the first values at once, so the object does not show its old ones until the next step.
  Sample(0);
}

void Animation::Stop() {
  playing_ = nullptr;
  playingName_.clear();
  time_ = 0;
  bindings_.clear();
}

bool Animation::IsPlaying(std::string_view name) const {
  return playing_ && playingName_ == name;
}

void Animation::Sample(float t) {
  for (const Binding& b : bindings_)
    b.channel.Set(b.curve->Evaluate(t));
}

void Animation::Advance(float dt) {
  if (!playing_) return;
  time_ += dt;
  const float length = playing_->Length();
  switch (playing_->wrapMode) {
    case WrapMode::Once:
      // The sample is taken at `length`, not at the overshot time, and before Stop, which clears
      // the bindings it writes through.
      if (time_ >= length) {
        Sample(length);
        Stop();
      } else {
        Sample(time_);
      }
      break;
    case WrapMode::Loop:
      // `time_` itself is never wrapped. With length 0.6 and time 1.5 the sample is at 0.3; a zero
      // length would make fmod return NaN.
      Sample(length > 0 ? std::fmod(time_, length) : 0.0f);
      break;
    case WrapMode::PingPong:
      if (length > 0) {
        // One round trip lasts twice the length. With length 0.6, time 0.8 is past the turn and
        // samples at 1.2 - 0.8 = 0.4.
        const float m = std::fmod(time_, 2 * length);
        Sample(m <= length ? m : 2 * length - m);
      } else {
        Sample(0);
      }
      break;
    case WrapMode::ClampForever:
      Sample(std::min(time_, length));
      break;
  }
}

void Animation::OnEnable() {
  world()->GetService<AnimationService>().Add(this);
  if (playAutomatically) Play();
}

void Animation::OnDisable() {
  // The playing clip and its time are kept, so a component enabled again goes on from there unless
  // `playAutomatically` restarts it.
  if (auto* s = world()->FindService<AnimationService>()) s->Remove(this);
}

namespace {
const bool kAnimationRegistered =
    RegisterClass<Animation>("Animation", [](ClassBuilder<Animation>& c) {
      c.Base<Behaviour>()
          .Field("clip", &Animation::clip)
          .Field("clips", &Animation::clips)
          .Field("playAutomatically", &Animation::playAutomatically)
          .Field("inlineCurves", &Animation::inlineCurves)
          .Field("inlineName", &Animation::inlineName)
          .Field("inlineWrapMode", &Animation::inlineWrapMode)
          .Method("Play", static_cast<void (Animation::*)()>(&Animation::Play))
          .Method("Stop", &Animation::Stop);
    });
}  // namespace

}  // namespace platform
