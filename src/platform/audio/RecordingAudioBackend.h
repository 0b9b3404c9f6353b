// The backend that keeps every play instead of sounding it: the headless build's only
// backend, and in every build the record that tests and the scenario runner's
// expect-played / expect-not-played read.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

struct PlayRecord {
  std::string path;  // the clip's resource path ("SFX/Jump")
  int sourceId = 0;
  double time = 0;  // seconds of real time since the world started
  float volume = 1;
  bool loop = false;
  bool oneShot = false;
  // False for a play on a muted source; set later if the source is unmuted while the clip
  // still plays.
  bool audible = true;
  bool stopped = false;  // stopped, cut off by another clip, or run out
  double end = 0;        // when a clip that is not looped runs out (seconds of real time)
};

class RecordingAudioBackend : public AudioBackend {
 public:
  void Play(const PlayRequest& request) override;
  void Stop(int sourceId) override;
  void SetPaused(int sourceId, bool paused) override;
  void SetVolume(int sourceId, float volume, bool mute) override;
  void Finished(int sourceId) override;

  // True if a clip with this path was heard (played on a source that was not muted).
  bool WasPlayed(const std::string& path) const;
  // How many times it was heard.
  int PlayCount(const std::string& path) const;
  // Every play in order, muted ones included.
  const std::vector<PlayRecord>& plays() const { return plays_; }
  // The clip a source is playing now (not a one-shot), or "".
  std::string PlayingOn(int sourceId) const;
  void Clear() {
    plays_.clear();
    open_.clear();
  }

 private:
  std::vector<PlayRecord> plays_;
  // Per source, the indices of its plays not yet stopped (so a long run costs nothing).
  std::unordered_map<int, std::vector<size_t>> open_;
};

}  // namespace platform
