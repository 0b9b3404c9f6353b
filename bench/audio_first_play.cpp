// The first play of each of the game's longer clips on the SDL2_mixer backend (dummy driver):
// the main thread's time in Play (what the frame that asks pays; the clip's decode used to
// be paid here) and the time from the ask until the clip sounds (its decode, off the frame).
// Each run plays a freshly loaded clip on a freshly opened device. Prints the median of each,
// in milliseconds (the usual "name: value unit (target <= value unit)" lines), with CPU time beside
// the wall time (the main thread's for the ask, every thread's for the wait: mostly the decode),
// which a busy machine stretches less.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchUtil.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SdlMixerAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/scene/Resources.h"

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 21;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double ThreadCpuMs() {
  return CpuMs(CLOCK_THREAD_CPUTIME_ID);
}
double ProcessCpuMs() {
  return CpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

}  // namespace

// A name for the printed lines: "Music/Level" -> "Music_Level".
std::string Stem(const char* path) {
  std::string s = path;
  std::replace(s.begin(), s.end(), '/', '_');
  return s;
}

int main() {
  Debug::SetEcho(true);
  Resources::SetRoot(MORVAK_SOURCE_ASSETS);
  struct Clip {
    const char* path;
    bool loop;
  };
  // The effect must sound within its patience (SdlMixerAudioBackend::kEffectPatience, else it
  // is dropped); music and ambiences may take longer but should start within a second.
  const Clip clips[] = {{"Music/Level", true}, {"SFX/jungle1", true}, {"SFX/Attack/0", false}};
  bool ok = true;
  for (const Clip& c : clips) {
    const char* path = c.path;
    std::vector<double> askWall, askCpu, untilHeard, heardCpu;
    for (int run = 0; run < kRuns; ++run) {
      SdlMixerAudioBackend mixer;
      std::string error;
      if (!mixer.Open(error, "dummy")) {
        std::fprintf(stderr, "bench_audio_first_play: %s\n", error.c_str());
        return 1;
      }
      mixer.SetEffectPatience(60);
      auto clip =
          AudioClip::LoadFile(Resources::Root() + "/resources/" + path + ".ogg", path, error);
      if (!clip) {
        std::fprintf(stderr, "bench_audio_first_play: %s\n", error.c_str());
        return 1;
      }
      PlayRequest r;
      r.sourceId = 1;
      r.clip = clip.get();
      r.loop = c.loop;
      const double process0 = ProcessCpuMs();
      const double cpu0 = ThreadCpuMs();
      const Clock::time_point t0 = Clock::now();
      mixer.Play(r);
      const Clock::time_point t1 = Clock::now();
      askCpu.push_back(ThreadCpuMs() - cpu0);
      askWall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      while (!mixer.IsChannelPlaying(1)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        mixer.Update();
      }
      untilHeard.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      heardCpu.push_back(ProcessCpuMs() - process0);
    }
    const std::string stem = "audio_first_play_" + Stem(path);
    const double heardTarget = c.loop ? 1000 : SdlMixerAudioBackend::kEffectPatience * 1000;
    const double ask = Median(askWall), heard = Median(untilHeard);
    bench::Print((stem + "_main_thread").c_str(), ask, "ms", 1);
    bench::Print((stem + "_main_thread_cpu").c_str(), Median(askCpu), "ms", 1);
    bench::Print((stem + "_until_heard").c_str(), heard, "ms", heardTarget);
    bench::Print((stem + "_until_heard_cpu_all_threads").c_str(), Median(heardCpu), "ms",
                 heardTarget);
    ok = ok && ask <= 1 && heard <= heardTarget;
  }
  return ok ? 0 : 1;
}
