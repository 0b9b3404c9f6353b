// The desktop opener: the system's own program, started without a shell and reaped off the
// main thread.
#include "platform/app/internal/Opener.h"

#include <fcntl.h>     // O_RDONLY
#include <spawn.h>     // posix_spawnp: start the opener without a shell
#include <sys/wait.h>  // waitpid: reap it
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace platform {

#if defined(__APPLE__)
const char* const kOpenerProgram = "open";
#else
const char* const kOpenerProgram = "xdg-open";
#endif

bool LaunchOpener(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Debug::LogError(std::string("Application.OpenURL: cannot start ") + argv[0] + ": " +
                    std::strerror(rc));
    return false;
  }
  // The opener usually hands over to a browser and exits at once; reap it off the main
  // thread so that no zombie is left and the frame never waits.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace platform
