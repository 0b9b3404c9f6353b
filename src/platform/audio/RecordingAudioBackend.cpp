// The record of plays.
#include "platform/audio/RecordingAudioBackend.h"

#include <utility>

#include "platform/audio/AudioClip.h"

namespace platform {

// Appends a PlayRecord to plays_ for each play that has a clip, and lists in open_, per source,
// the indices of records not yet closed. Play, Stop and Finished close a record by marking it
// stopped and dropping its index; the record itself stays, so counts cover past plays too. The
// indices stay valid because plays_ only grows until Clear empties both containers.
void RecordingAudioBackend::Play(const PlayRequest& request) {
  if (!request.clip) return;
  // A new clip cuts off the source's previous one; its one-shots play on until they end.
  std::vector<size_t>& open = open_[request.sourceId];
  std::vector<size_t> keep;
  for (size_t i : open) {
    PlayRecord& p = plays_[i];
    const bool running = p.loop || p.end > request.time;
    // A one-shot is kept while it runs, whatever starts next: with an end of 13 it survives a play
    // at 12 and is closed by one at 13. The source's main clip is kept only if the new play is a
    // one-shot.
    if (p.oneShot ? running : request.oneShot)
      keep.push_back(i);
    else
      p.stopped = true;
  }
  open.swap(keep);
  PlayRecord r;
  r.path = request.clip->path;
  r.sourceId = request.sourceId;
  r.time = request.time;
  r.volume = request.volume;
  r.loop = request.loop;
  r.oneShot = request.oneShot;
  r.audible = !request.mute;
  const float pitch = request.pitch > 0 ? request.pitch : 1;
  // Pitch shortens the real time taken: a clip of length 3 started at 10 with pitch 1.5 ends at
  // 12.
  r.end = request.time + request.clip->length / pitch;
  open.push_back(plays_.size());
  plays_.push_back(std::move(r));
}

void RecordingAudioBackend::Stop(int sourceId) {
  auto it = open_.find(sourceId);
  if (it == open_.end()) return;
  for (size_t i : it->second)
    plays_[i].stopped = true;
  open_.erase(it);
}

void RecordingAudioBackend::SetPaused(int /*sourceId*/, bool /*paused*/) {}

void RecordingAudioBackend::SetVolume(int sourceId, float volume, bool mute) {
  auto it = open_.find(sourceId);
  if (it == open_.end()) return;
  for (size_t i : it->second) {
    plays_[i].volume = volume;
    // This only ever turns on, so a clip muted partway through still counts as heard.
    if (!mute) plays_[i].audible = true;
  }
}

void RecordingAudioBackend::Finished(int sourceId) {
  auto it = open_.find(sourceId);
  if (it == open_.end()) return;
  std::vector<size_t> keep;
  for (size_t i : it->second) {
    // Finished concerns the source's main clip, so its one-shots stay open until a later Play or
    // Stop closes them.
    if (plays_[i].oneShot)
      keep.push_back(i);
    else
      plays_[i].stopped = true;
  }
  it->second.swap(keep);
}

bool RecordingAudioBackend::WasPlayed(const std::string& path) const {
  return PlayCount(path) > 0;
}

int RecordingAudioBackend::PlayCount(const std::string& path) const {
  int n = 0;
  for (const PlayRecord& p : plays_)
    if (p.audible && p.path == path) ++n;
  return n;
}

std::string RecordingAudioBackend::PlayingOn(int sourceId) const {
  auto it = open_.find(sourceId);
  if (it == open_.end()) return {};
  for (size_t i : it->second)
    if (!plays_[i].oneShot) return plays_[i].path;
  return {};
}

}  // namespace platform
