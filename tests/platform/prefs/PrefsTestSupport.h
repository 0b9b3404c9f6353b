// Shared by the preference store tests: a fresh folder per test, whole-file reads and writes,
// and ways to make a folder unwritable.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace platform::prefstest {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Names in `dir` that start with `prefix`, sorted.
inline std::vector<std::string> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Error lines logged since the test started.
inline std::vector<std::string> ErrorLines() {
  std::vector<std::string> errors;
  for (const LogLine& line : Debug::Lines())
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  return errors;
}

// Makes a folder refuse new entries, renames and removals until destroyed. Root ignores file
// modes, so as root the folder is made immutable instead (what `chattr +i` does).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& dir) : dir_(dir) {
    if (::geteuid() != 0) {
      active_ = ::chmod(dir_.c_str(), 0555) == 0;
      viaMode_ = true;
      return;
    }
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      active_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  ~ReadOnlyFolder() { Lift(); }

  // False where neither way works (for example a file system without the immutable flag).
  bool active() const { return active_; }

  void Lift() {
    if (!active_) return;
    active_ = false;
    if (viaMode_) {
      ::chmod(dir_.c_str(), 0755);
      return;
    }
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }

 private:
  fs::path dir_;
  bool active_ = false;
  bool viaMode_ = false;
};

// Runs `body` in a child process as the unprivileged user "nobody"; its exit code is the
// result (0 = passed, 77 = cannot switch user here).
inline int AsNobody(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Names each row of a parameterised test after its `name` field.
struct RowName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};

// A fresh, empty folder per test and a quiet, empty log.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Debug::ClearLines();
    std::string pattern = (fs::temp_directory_path() / "morvak-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    dir_ = root_ / "data";
    fs::create_directory(dir_);
  }

  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The data folder of the store under test (exists, empty at the start).
  const fs::path& dir() const { return dir_; }
  std::string dirName() const { return dir_.string(); }
  fs::path file() const { return dir_ / "prefs.txt"; }
  // A scratch folder next to the data folder, removed with it.
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
  fs::path dir_;
};

}  // namespace platform::prefstest
