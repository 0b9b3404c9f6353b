// The preference store: values in memory, loading the file, moving a damaged file aside and
// falling back to the previous save, the folder's lock, and the atomic Save.
#include "platform/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/Compat.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/prefs/internal/StoreFolder.h"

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

// What a file of the store turned out to be.
enum class ReadOutcome {
  Missing,     // no such file: nothing saved yet
  Loaded,      // read and parsed
  Damaged,     // it is there but is no readable store file: move it aside
  NotAllowed,  // it may not be read: leave it alone
};

const char* FileTypeName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The checks made before reading a byte: a regular file (links followed) of at most the cap.
bool Admissible(const struct stat& info, std::string& problem) {
  if (!S_ISREG(info.st_mode)) {
    problem = std::string("it is not a regular file but ") + FileTypeName(info.st_mode);
    return false;
  }
  if (info.st_size > kMaxPrefsFileBytes) {
    problem = "it holds " + std::to_string(static_cast<long long>(info.st_size)) +
              " bytes, more than the " + std::to_string(kMaxPrefsFileBytes) + " a store may";
    return false;
  }
  return true;
}

ReadOutcome ReadStoreFile(const std::string& path, prefsfile::EntryMap& entries,
                          std::string& problem, std::vector<prefsfile::BadValue>& bad) {
  entries.clear();
  bad.clear();
  // Looked at before it is opened: opening a FIFO would wait for a writer, and opening a
  // device may do anything.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return ReadOutcome::Missing;
    problem = ErrorText(err);
    return err == EACCES || err == EPERM ? ReadOutcome::NotAllowed : ReadOutcome::Damaged;
  }
  if (!Admissible(info, problem)) return ReadOutcome::Damaged;

  // O_NONBLOCK: should the file have been swapped for a FIFO since the stat, the open does not
  // wait; the fstat below then refuses it.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    const int err = errno;
    if (err == ENOENT) return ReadOutcome::Missing;
    problem = ErrorText(err);
    return err == EACCES || err == EPERM ? ReadOutcome::NotAllowed : ReadOutcome::Damaged;
  }
  if (::fstat(fd.get(), &info) != 0 || !Admissible(info, problem)) {
    if (problem.empty()) problem = ErrorText(errno);
    return ReadOutcome::Damaged;
  }

  // Never more than the cap, even should the file grow while it is read.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      problem = ErrorText(err);
      return err == EACCES || err == EPERM ? ReadOutcome::NotAllowed : ReadOutcome::Damaged;
    }
    bytes.append(chunk, static_cast<size_t>(n));
    if (static_cast<long long>(bytes.size()) > kMaxPrefsFileBytes) {
      problem = "it grew past the " + std::to_string(kMaxPrefsFileBytes) + " bytes a store may";
      return ReadOutcome::Damaged;
    }
  }
  fd.Close();

  prefsfile::ParseError error;
  if (!prefsfile::Parse(bytes, entries, error, &bad)) {  // leaves entries empty on failure
    problem = "line " + std::to_string(error.line) + ": " + error.reason;
    return ReadOutcome::Damaged;
  }
  return ReadOutcome::Loaded;
}

// Same value, compared by bits for floats so that -0 replaces 0 and a NaN equals itself.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a))
    return platform::compat::BitCast<uint32_t>(*f) ==
           platform::compat::BitCast<uint32_t>(std::get<float>(b));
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
  previousPath_ = path_ + std::string(kPrefsPreviousSuffix);
  Load();
}

PreferenceStore::~PreferenceStore() {
  // lock_ lets go of the folder.
}

bool PreferenceStore::Lock() {
  if (lock_.held()) return true;
  std::string why;
  const FolderLock::Outcome outcome = lock_.Take(dir_, std::string(kPrefsLockFileName), why);
  if (outcome == FolderLock::Outcome::Taken) {
    if (lockRetry_) saveRefusal_.clear();
    lockRetry_ = false;
    return true;
  }
  // Never unlocked: two games saving into one folder overwrite each other's saves. A lock
  // file that could not be opened may be by a later Save (the folder made writable again).
  saveRefusal_ = why;
  lockRetry_ = outcome == FolderLock::Outcome::Unavailable;
  return false;
}

void PreferenceStore::RemoveStaleTemporaryFiles() {
  // A temporary file is only ever a Save that did not finish: the real state is the file.
  // Only the holder of the lock may remove them; another game's Save may be writing one.
  const std::string prefix = std::string(kPrefsFileName) + std::string(kPrefsTempSuffix);
  std::error_code ec;
  std::vector<std::filesystem::path> stale;
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) || name == std::string(kPrefsFileName) + ".tmp")
      stale.push_back(entry.path());
  }
  for (const auto& path : stale)
    ::unlink(path.c_str());
}

std::string PreferenceStore::NextTemporaryPath() {
  return path_ + std::string(kPrefsTempSuffix) + std::to_string(static_cast<long>(::getpid())) +
         "-" + std::to_string(++tempCounter_);
}

void PreferenceStore::Load() {
  struct stat folder {};
  const bool folderExists = ::stat(dir_.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
  if (folderExists && Lock()) RemoveStaleTemporaryFiles();
  if (!saveRefusal_.empty())
    Debug::LogError("preference store " + Quoted(path_) + ": " + saveRefusal_ +
                    "; this game reads the store but will not save (progress stays in memory)");

  std::string problem;
  switch (ReadStoreFile(path_, entries_, problem, badValues_)) {
    case ReadOutcome::Loaded:
      fileGood_ = true;
      ReportBadValues(path_);
      CheckPrevious();
      return;
    case ReadOutcome::NotAllowed: {
      // Not damage: the player's file stays as it is, and nothing is written over it.
      saveRefusal_ = "the file may not be read (" + problem + ")";
      lockRetry_ = false;
      const std::string fallback = FallBackToPrevious();
      Debug::LogError("preference store " + Quoted(path_) + " cannot be read (" + problem +
                      "); left it as it is, " + fallback + " and will not save over it");
      return;
    }
    case ReadOutcome::Missing: {
      // Nothing saved yet, or a damaged file was moved aside and nothing saved since.
      std::string previousProblem;
      switch (ReadStoreFile(previousPath_, entries_, previousProblem, badValues_)) {
        case ReadOutcome::Loaded:
          Debug::LogWarning("preference store " + Quoted(path_) +
                            " is missing; went back to the previous save " + Quoted(previousPath_));
          ReportBadValues(previousPath_);
          dirty_ = true;
          return;
        case ReadOutcome::Missing:
          return;
        case ReadOutcome::Damaged:
          Debug::LogError("preference store " + Quoted(path_) +
                          " is missing and the previous save " + Quoted(previousPath_) +
                          " cannot be read (" + previousProblem + "); " +
                          SetPreviousAside(previousProblem) + " and started from an empty store");
          return;
        case ReadOutcome::NotAllowed:
          Debug::LogError("preference store " + Quoted(path_) +
                          " is missing and the previous save " + Quoted(previousPath_) +
                          " cannot be read (" + previousProblem +
                          "); left it as it is and started from an empty store");
          return;
      }
      return;
    }
    case ReadOutcome::Damaged:
      RecoverFrom(problem);
      return;
  }
}

void PreferenceStore::ReportBadValues(const std::string& file) {
  if (badValues_.empty()) return;
  // The file as the player left it is kept under a name of its own (a second name, no bytes
  // copied): the next Save writes the store without the values left out.
  std::string kept;
  if (lock_.held()) {
    const std::string base = file + std::string(kPrefsDamagedSuffix) +
                             std::to_string(static_cast<long long>(::time(nullptr)));
    std::string aside = base;
    struct stat info {};
    for (int n = 1; ::lstat(aside.c_str(), &info) == 0; ++n)
      aside = base + "-" + std::to_string(n);
    if (::link(file.c_str(), aside.c_str()) == 0)
      kept = "; the file as it was is kept as " + Quoted(aside);
  }
  for (const prefsfile::BadValue& bad : badValues_) {
    const char* what = bad.kind == PrefKind::Int ? "an integer (32 bits)" : "a float (32 bits)";
    Debug::LogWarning("preference store " + Quoted(file) + ", line " + std::to_string(bad.line) +
                      ": the value " + prefsfile::Printable(bad.text) + " of " +
                      Quoted(prefsfile::Printable(bad.key)) + " does not fit " + what +
                      "; left it out, so the key reads as absent" + kept);
  }
  badValues_.clear();
}

void PreferenceStore::CheckPrevious() {
  // The next Save makes the file the previous save: a damaged one there is kept aside first,
  // never replaced unread.
  if (!lock_.held()) return;
  prefsfile::EntryMap scratch;
  std::vector<prefsfile::BadValue> bad;
  std::string problem;
  if (ReadStoreFile(previousPath_, scratch, problem, bad) != ReadOutcome::Damaged) return;
  Debug::LogWarning("preference store " + Quoted(path_) + ": the previous save " +
                    Quoted(previousPath_) + " cannot be read (" + problem + "); " +
                    SetPreviousAside(problem));
}

std::string PreferenceStore::FallBackToPrevious() {
  std::string previousProblem;
  switch (ReadStoreFile(previousPath_, entries_, previousProblem, badValues_)) {
    case ReadOutcome::Loaded:
      ReportBadValues(previousPath_);
      dirty_ = true;  // the next Save writes the file again
      return "went back to the previous save " + Quoted(previousPath_);
    case ReadOutcome::Missing:
      return "started from an empty store (there is no previous save)";
    case ReadOutcome::Damaged:
      return "started from an empty store (the previous save " + Quoted(previousPath_) +
             " cannot be read either: " + previousProblem + "; " +
             SetPreviousAside(previousProblem) + ")";
    case ReadOutcome::NotAllowed:
      break;
  }
  return "started from an empty store (the previous save " + Quoted(previousPath_) +
         " cannot be read either: " + previousProblem + "; left it as it is)";
}

std::string PreferenceStore::SetPreviousAside(const std::string& problem) {
  // Only the holder of the lock moves files; another game's store leaves them be.
  if (!lock_.held()) {
    previousDamaged_ = true;  // should this store save after all, it moves it aside first
    previousProblem_ = problem;
    return "left it in place";
  }
  std::string aside, error;
  if (MoveAside(previousPath_, aside, error)) {
    previousDamaged_ = false;
    return "kept it as " + Quoted(aside);
  }
  // Still there: the next Save must not make the current file the previous save over it.
  previousDamaged_ = true;
  previousProblem_ = problem;
  return "could not keep it aside (" + error + "), so no save will replace it";
}

void PreferenceStore::RecoverFrom(const std::string& problem) {
  const std::string fallback = FallBackToPrevious();
  if (!saveRefusal_.empty()) {
    // Another game owns the folder, or no lock could be had: touch nothing there. Should the
    // lock be had later, the file is moved aside before anything is saved.
    damagedProblem_ = problem;
    damagedInPlace_ = true;
    damagedMoveError_ = "the folder was not locked";
    Debug::LogError("preference store " + Quoted(path_) + " cannot be read (" + problem +
                    "); left it in place and " + fallback);
    return;
  }
  damagedProblem_ = problem;
  MoveCurrentAside();
  const std::string where =
      damagedInPlace_ ? " and could not be kept aside; will not save over that file until it "
                        "can be (" +
                            damagedMoveError_ + "); "
                      : "; kept it as " + Quoted(damagedAside_) + " and ";
  Debug::LogError("preference store " + Quoted(path_) + " cannot be read (" + problem + ")" +
                  where + fallback);
}

bool PreferenceStore::MoveAside(const std::string& from, std::string& aside, std::string& error) {
  // Never over an earlier aside copy: each damaged file the player had is kept.
  const std::string base = from + std::string(kPrefsDamagedSuffix) +
                           std::to_string(static_cast<long long>(::time(nullptr)));
  aside = base;
  struct stat info {};
  for (int n = 1; ::lstat(aside.c_str(), &info) == 0; ++n)
    aside = base + "-" + std::to_string(n);
  if (::rename(from.c_str(), aside.c_str()) == 0) return true;
  error = Quoted(aside) + ": " + ErrorText(errno);
  return false;
}

void PreferenceStore::MoveCurrentAside() {
  std::string aside, error;
  if (MoveAside(path_, aside, error)) {
    damagedInPlace_ = false;
    damagedAside_ = aside;
    return;
  }
  damagedMoveError_ = error;
  damagedInPlace_ = true;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  const int32_t* value = std::get_if<int32_t>(&it->second);
  return value ? *value : defaultValue;
}

float PreferenceStore::GetFloatIn(const std::string& key, float min, float max, float absentValue,
                                  float fallback) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return absentValue;
  const float* value = std::get_if<float>(&it->second);
  if (!value) return absentValue;
  if (std::isfinite(*value) && *value >= min && *value <= max) return *value;
  Debug::LogWarning("preference store: " + Quoted(prefsfile::Printable(key)) + " holds " +
                    FormatPrefValue(*value) + ", outside " + FormatPrefValue(min) + " to " +
                    FormatPrefValue(max) + "; used " + FormatPrefValue(fallback) + " instead");
  return fallback;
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
  if (!saveRefusal_.empty()) {
    if (!lockRetry_ || !Lock()) {
      Debug::LogError("could not save preference store " + Quoted(path_) + ": " + saveRefusal_ +
                      "; the values stay in memory");
      return false;
    }
    Debug::LogWarning("preference store " + Quoted(path_) +
                      ": the folder's lock could be taken now; saving");
  }
  if (damagedInPlace_) {
    MoveCurrentAside();
    if (damagedInPlace_) {
      Debug::LogError("could not save preference store " + Quoted(path_) +
                      ": the unreadable file there could not be moved aside (" + damagedMoveError_ +
                      "); the values stay in memory");
      return false;
    }
    Debug::LogWarning("preference store " + Quoted(path_) + ": kept the unreadable file as " +
                      Quoted(damagedAside_) + " before saving");
  }
  if (!WriteFile()) return false;
  dirty_ = false;
  return true;
}

bool PreferenceStore::WriteFile() {
  buffer_.clear();
  prefsfile::Serialize(entries_, buffer_, &floatTexts_);

  auto failed = [&](const std::string& step, int err) {
    Debug::LogError("could not save preference store " + Quoted(path_) + ": " + step + ": " +
                    ErrorText(err) + "; the values stay in memory");
    return false;
  };

  FileDescriptor dir(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid() && errno == ENOENT) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) return failed("creating the folder " + Quoted(dir_), ec.value());
    dir.Reset(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  if (!dir.valid()) {
    const int err = errno;
    return failed("opening the folder " + Quoted(dir_), err);
  }
  // A folder made by this Save (or one that took no lock file when the store opened).
  if (!Lock()) {
    Debug::LogError("could not save preference store " + Quoted(path_) + ": " + saveRefusal_ +
                    "; the values stay in memory");
    return false;
  }

  const std::string tempPath = NextTemporaryPath();
  FileDescriptor file(
      ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0644));
  // Each step's errno is taken before anything else can touch it.
  int err = 0;
  if (!file.valid()) {
    err = errno;
    return failed("creating " + Quoted(tempPath), err);
  }
  std::string step;
  if (!WriteAll(file.get(), buffer_)) {
    err = errno, step = "writing " + Quoted(tempPath);
  } else if (::fsync(file.get()) != 0) {
    err = errno, step = "flushing " + Quoted(tempPath) + " to disk";
  } else if (!file.Close()) {
    err = errno, step = "closing " + Quoted(tempPath);
  } else {
    KeepPrevious();
    if (::rename(tempPath.c_str(), path_.c_str()) != 0)
      err = errno, step = "renaming " + Quoted(tempPath) + " over the file";
  }
  if (!step.empty()) {
    if (file.valid()) file.Close();
    ::unlink(tempPath.c_str());
    return failed(step, err);
  }
  fileGood_ = true;

  // The renames are durable only once the folder is flushed. Some file systems cannot flush a
  // folder at all; there the rename is as durable as it gets.
  if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
    err = errno;
    return failed("flushing the folder " + Quoted(dir_) + " to disk", err);
  }
  StoreFolderSaved(dir_);
  return true;
}

void PreferenceStore::KeepPrevious() {
  // The file about to be replaced becomes the previous save: a second name for the same bytes,
  // put in place by a rename so that the previous save is never missing or half there. A file
  // system without hard links keeps no previous save.
  if (!fileGood_) return;
  if (previousDamaged_) {
    // A damaged previous save that could not be moved aside is never replaced.
    std::string aside, error;
    if (!MoveAside(previousPath_, aside, error)) {
      Debug::LogWarning("preference store " + Quoted(path_) +
                        ": kept no previous save, since the "
                        "unreadable " +
                        Quoted(previousPath_) + " could not be moved aside (" + error + ")");
      return;
    }
    previousDamaged_ = false;
    Debug::LogWarning("preference store " + Quoted(path_) +
                      ": kept the unreadable previous save as " + Quoted(aside) + " before saving");
  }
  const std::string link = NextTemporaryPath();
  if (::link(path_.c_str(), link.c_str()) != 0) return;
  if (::rename(link.c_str(), previousPath_.c_str()) != 0) ::unlink(link.c_str());
}

}  // namespace platform
