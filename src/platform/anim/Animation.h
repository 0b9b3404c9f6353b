// The legacy animation component: plays one named clip at a time on its object, writing
// the clip's curves into fields of components on the object and its descendants in each
// animation step (scaled game time). The level's hurt panel plays its flash through it.
//
// Clips come from `clip` (the default) and `clips` (resource paths in content), from
// AddClip in code, or inline from the scene: `inlineCurves` lists curves as
// "TARGET | t v | t v ..." (see AnimationClip.h), played as the clip `inlineName`
// with `inlineWrapMode` (read when the clip is first needed).
//
// A clip that ends (wrap mode "once") writes its values at its last moment and stops; one
// that loops or ping-pongs plays until stopped; "clampForever" holds its last values and
// counts as playing until stopped. Stop leaves the fields where they are.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/FieldChannel.h"
#include "platform/core/Component.h"

namespace platform {

class Animation : public Behaviour {
 public:
  AnimationClip* clip = nullptr;      // the default clip
  std::vector<AnimationClip*> clips;  // more clips, by their names
  bool playAutomatically = false;     // play the default clip whenever enabled
  std::vector<std::string> inlineCurves;
  std::string inlineName = "Inline";
  std::string inlineWrapMode = "once";

  // Plays the default clip (`clip`, else the inline clip, else the first of `clips`) from
  // its start; playing again restarts it.
  void Play();
  // Plays the clip of that name from its start. An unknown name logs a warning.
  void Play(std::string name);
  void Stop();
  bool isPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(std::string_view name) const;
  // Seconds since the playing clip started (0 when none plays).
  float time() const { return time_; }

  // Makes `c` playable as `name` (the clip is not owned and must outlive this component).
  void AddClip(AnimationClip* c, std::string name);
  AnimationClip* GetClip(std::string_view name) const;
  AnimationClip* defaultClip() const;

  // One animation step of `dt` seconds (the animation service calls it).
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Binding {
    FieldChannel channel;
    const AnimationCurve* curve = nullptr;
  };
  void StartClip(AnimationClip* c);
  void BuildInlineClip();
  void Sample(float t);

  std::unique_ptr<AnimationClip> inline_;
  bool inlineBuilt_ = false;
  std::vector<std::pair<std::string, AnimationClip*>> added_;
  AnimationClip* playing_ = nullptr;
  std::string playingName_;
  float time_ = 0;
  std::vector<Binding> bindings_;
};

}  // namespace platform
