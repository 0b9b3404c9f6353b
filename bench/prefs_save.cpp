// Times PreferenceStore::Save of a 200-key store against the bare minimum a durable replace
// costs: write the same bytes to a temporary file, fsync it, rename it over the target, fsync
// the folder (without which the rename itself may be lost). Prints the median of each, in
// milliseconds.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKeys = 200;
constexpr int kRuns = 101;

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The store the game keeps, roughly: counters, flags, floats and a few texts.
void Fill(platform::PreferenceStore& store) {
  for (int i = 0; i < kKeys; ++i) {
    const std::string key = "Key" + std::to_string(i);
    switch (i % 4) {
      case 0:
      case 1:
        store.SetInt(key, i * 37);
        break;
      case 2:
        store.SetFloat(key, static_cast<float>(i) / 7.0f);
        break;
      default:
        store.SetString(key, "text value " + std::to_string(i) + " \"quoted\"");
        break;
    }
  }
}

bool PlainDurableReplace(const std::string& bytes, const std::string& dir, const std::string& temp,
                         const std::string& target) {
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) return false;
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  ok = ::fsync(folder) == 0;
  return ::close(folder) == 0 && ok;
}

}  // namespace

int main() {
  platform::Debug::SetEcho(true);
  std::string pattern = (fs::temp_directory_path() / "morvak-bench-prefs-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = pattern;
  const fs::path plainDir = dir / "plain";
  fs::create_directory(plainDir);

  platform::PreferenceStore store((dir / "store").string());
  Fill(store);
  if (!store.Save()) return 1;

  std::vector<double> saves, plains;
  for (int run = 0; run < kRuns; ++run) {
    // One changed value per Save, as in play: a Save with nothing changed writes nothing.
    store.SetInt("Key0", run);
    Clock::time_point start = Clock::now();
    if (!store.Save()) return 1;
    saves.push_back(MillisecondsSince(start));

    std::ifstream in(store.FilePath(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    start = Clock::now();
    if (!PlainDurableReplace(bytes, plainDir.string(), (plainDir / "prefs.txt.tmp").string(),
                             (plainDir / "prefs.txt").string())) {
      std::perror("plain write");
      return 1;
    }
    plains.push_back(MillisecondsSince(start));
  }

  const double save = Median(saves);
  const double plain = Median(plains);
  std::printf("prefs_save_200_keys: %.3f ms (target <= %.3f ms)\n", save, 1.2 * plain);
  std::printf("prefs_plain_write_fsync_rename_fsync_folder: %.3f ms\n", plain);
  std::printf("prefs_save_against_plain: %.2f x (target <= 1.20 x)\n", save / plain);

  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
