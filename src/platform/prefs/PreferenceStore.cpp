// The preference store: values in memory, loading the file, moving an unreadable file aside,
// and the atomic Save.
#include "platform/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"

namespace platform {
namespace {

// Closes a file descriptor when it goes out of scope; Close() reports the result.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string Quote(const std::string& path) {
  return "\"" + path + "\"";
}

std::string ErrorText(int err) {
  return std::strerror(err);
}

bool WriteAll(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, std::string& out) {
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) out.reserve(static_cast<size_t>(info.st_size));
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(chunk, static_cast<size_t>(n));
  }
}

// Same value, compared by bits for floats so that -0 replaces 0 and a NaN equals itself.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const std::string& dataDir) : dir_(dataDir) {
  if (dir_.empty()) {
    Debug::LogError("preference store: no data folder given; keeping preferences in memory only");
    return;
  }
  path_ = dir_;
  if (path_.back() != '/') path_ += '/';
  path_ += kPrefsFileName;
  tempPath_ = path_ + std::string(kPrefsTempSuffix);
  Load();
}

void PreferenceStore::Load() {
  // A temporary file is only ever a Save that did not finish: the real state is the file.
  ::unlink(tempPath_.c_str());

  FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    // No file (or no folder yet): a fresh installation.
    if (errno == ENOENT || errno == ENOTDIR) return;
    MoveAside(ErrorText(errno));
    return;
  }
  std::string bytes;
  if (!ReadAll(fd.get(), bytes)) {
    MoveAside(ErrorText(errno));
    return;
  }
  fd.Close();

  prefsfile::ParseError error;
  if (!prefsfile::Parse(bytes, entries_, error))  // leaves entries_ empty on failure
    MoveAside("line " + std::to_string(error.line) + ": " + error.reason);
}

void PreferenceStore::MoveAside(const std::string& problem) {
  // Never over an earlier aside copy: each damaged file the player had is kept.
  const std::string base = path_ + std::string(kPrefsDamagedSuffix) +
                           std::to_string(static_cast<long long>(::time(nullptr)));
  std::string aside = base;
  struct stat info {};
  for (int n = 1; ::lstat(aside.c_str(), &info) == 0; ++n)
    aside = base + "-" + std::to_string(n);

  const bool first = !damagedInPlace_;
  if (::rename(path_.c_str(), aside.c_str()) == 0) {
    damagedInPlace_ = false;
    Debug::LogError("preference store " + Quote(path_) + " cannot be read (" + problem +
                    "); kept it as " + Quote(aside) +
                    (first ? " and started from an empty store" : " before saving"));
    return;
  }
  const int err = errno;
  damagedInPlace_ = true;
  damagedProblem_ = problem;
  if (first)
    Debug::LogError("preference store " + Quote(path_) + " cannot be read (" + problem +
                    ") and could not be kept as " + Quote(aside) + " (" + ErrorText(err) +
                    "); started from an empty store and will not save over that file");
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  const int32_t* value = std::get_if<int32_t>(&it->second);
  return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key,
                                       const std::string& defaultValue) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  Set(key, int32_t{value});
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
  Set(key, value);
}
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  Set(key, value);
}

void PreferenceStore::Set(const std::string& key, PrefValue value) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(key, std::move(value));
  } else if (!SameValue(it->second, value)) {
    it->second = std::move(value);
  } else {
    return;
  }
  dirty_ = true;
}

bool PreferenceStore::HasKey(const std::string& key) const {
  return entries_.contains(key);
}

std::vector<PrefEntry> PreferenceStore::Entries() const {
  std::vector<PrefEntry> list;
  list.reserve(entries_.size());
  for (const auto& [key, value] : entries_)
    list.push_back({key, value});
  return list;
}

void PreferenceStore::DeleteAll() {
  if (entries_.empty()) return;
  entries_.clear();
  dirty_ = true;
}

bool PreferenceStore::Save() {
  if (InMemory()) {
    dirty_ = false;
    return true;
  }
  if (!dirty_) return true;
  if (damagedInPlace_) {
    MoveAside(damagedProblem_);
    if (damagedInPlace_) {
      Debug::LogError("could not save preference store " + Quote(path_) +
                      ": the unreadable file there could not be moved aside; the values stay "
                      "in memory");
      return false;
    }
  }
  if (!WriteFile()) return false;
  dirty_ = false;
  return true;
}

bool PreferenceStore::WriteFile() {
  buffer_.clear();
  prefsfile::Serialize(entries_, buffer_);

  auto failed = [&](const std::string& step, int err) {
    Debug::LogError("could not save preference store " + Quote(path_) + ": " + step + ": " +
                    ErrorText(err) + "; the values stay in memory");
    return false;
  };

  FileDescriptor dir(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid() && errno == ENOENT) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) return failed("creating the folder " + Quote(dir_), ec.value());
    dir.Reset(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  if (!dir.valid()) {
    const int err = errno;
    return failed("opening the folder " + Quote(dir_), err);
  }

  FileDescriptor file(::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  // Each step's errno is taken before anything else can touch it.
  int err = 0;
  if (!file.valid()) {
    err = errno;
    return failed("creating " + Quote(tempPath_), err);
  }
  std::string step;
  if (!WriteAll(file.get(), buffer_)) {
    err = errno, step = "writing " + Quote(tempPath_);
  } else if (::fsync(file.get()) != 0) {
    err = errno, step = "flushing " + Quote(tempPath_) + " to disk";
  } else if (!file.Close()) {
    err = errno, step = "closing " + Quote(tempPath_);
  } else if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    err = errno, step = "renaming " + Quote(tempPath_) + " over the file";
  }
  if (!step.empty()) {
    if (file.valid()) file.Close();
    ::unlink(tempPath_.c_str());
    return failed(step, err);
  }

  // The rename itself is durable only once the folder is flushed. Some file systems cannot
  // flush a folder at all; there the rename is as durable as it gets.
  if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
    err = errno;
    return failed("flushing the folder " + Quote(dir_) + " to disk", err);
  }
  return true;
}

}  // namespace platform
