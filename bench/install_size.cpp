// What a player downloads and installs: the game's program stripped of its symbols (as a
// release ships it) and every file under assets/, in MB of 1,000,000 bytes.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchUtil.h"

// Has a child process strip a copy of the program into a temporary folder, measures that copy,
// then adds up the asset files and prints the sum against its target; a failed strip returns 1
// before any size is printed.
int main() {
#ifndef MORVAK_EXE
  std::printf("install_size: built without the morvak program\n");
  return 1;
#else
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/morvak-install-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string stripped = std::string(pattern) + "/morvak";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("strip", "strip", "-o", stripped.c_str(), MORVAK_EXE, static_cast<char*>(nullptr));
    // Reached only when execlp fails, as with no strip on the PATH; the 127 makes `status`
    // non-zero for the parent.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::error_code ec;
  const auto program = fs::file_size(stripped, ec);
  // The size is already read, so the folder goes before the check and a failed strip leaves none
  // behind.
  fs::remove_all(pattern);
  if (status != 0 || ec) {
    std::printf("install_size: strip failed on %s\n", MORVAK_EXE);
    return 1;
  }
  std::uintmax_t assets = 0, sounds = 0;
  for (const auto& e : fs::recursive_directory_iterator(MORVAK_SOURCE_ASSETS, ec)) {
    if (!e.is_regular_file()) continue;
    assets += e.file_size();
    const std::string ext = e.path().extension().string();
    // A subset of `assets`, so the total below leaves it out.
    if (ext == ".wav" || ext == ".ogg") sounds += e.file_size();
  }
  const double mb = 1e6;
  std::printf("  stripped program %.2f MB, assets %.2f MB (of which sounds %.2f MB)\n",
              static_cast<double>(program) / mb, static_cast<double>(assets) / mb,
              static_cast<double>(sounds) / mb);
  bench::Print("install_size", static_cast<double>(program + assets) / mb, "MB", 5.5);
  return 0;
#endif
}
