// One preference store: integers, floats and texts under case-sensitive keys, kept in memory
// and written to one file by Save.
//
// Reads of an absent key give 0, 0.0f, "" (or the default passed); a key that holds another
// kind reads as absent for this kind, though HasKey is true. Setting a key with another kind
// replaces it. Save replaces the file atomically (temporary file of a name of its own, fsync,
// rename, fsync of the folder), so after a crash at any moment the file holds the state of one
// complete Save. Before the rename the file being replaced is kept as prefs.txt.prev (a hard
// link: no bytes are copied), the previous good save.
//
// Loading, and what goes wrong:
// - A damaged file (it fails to parse or its checksum, is not a regular file, or is larger
//   than kMaxPrefsFileBytes) is moved aside, never deleted, and the store falls back to the
//   previous good save; it starts empty only when that cannot be read either. The error line
//   says which. Nothing but a regular file is ever opened, and nothing is read past the cap.
// - A file that may not be read (permission) is not damage: it stays where it is, the error
//   says why, and this store never saves over it (Save fails with an error).
// - The data folder is locked (flock on prefs.lock) while the store exists. A second store on
//   the same folder, in this process or another game, reads the file but never saves: its
//   opening logs an error saying so, and every Save fails with one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PrefValue.h"
#include "platform/prefs/PrefsFile.h"

namespace platform {

// The store's file inside its data folder; the temporary files a Save writes first are named
// <file><this><process id>-<n>, so two writers never share one.
inline constexpr std::string_view kPrefsFileName = "prefs.txt";
inline constexpr std::string_view kPrefsTempSuffix = ".tmp-";
// The previous good save: <file><this>.
inline constexpr std::string_view kPrefsPreviousSuffix = ".prev";
// The lock file of the data folder.
inline constexpr std::string_view kPrefsLockFileName = "prefs.lock";
// A larger file is damage, refused without reading it (the game's store is a few kilobytes).
inline constexpr long long kMaxPrefsFileBytes = 8ll << 20;
// A file that could not be read is renamed to <file><this><unix time>[-n].
inline constexpr std::string_view kPrefsDamagedSuffix = ".damaged-";

class PreferenceStore {
 public:
  // A store that lives in memory only: Save writes nothing.
  PreferenceStore();
  // The store of `<dataDir>/prefs.txt`, read now. A missing file (or folder) is an empty store;
  // the folder is created by the first Save.
  explicit PreferenceStore(const std::string& dataDir);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int GetInt(const std::string& key) const { return GetInt(key, 0); }
  int GetInt(const std::string& key, int defaultValue) const;
  float GetFloat(const std::string& key) const { return GetFloat(key, 0.0f); }
  float GetFloat(const std::string& key, float defaultValue) const;
  std::string GetString(const std::string& key) const { return GetString(key, std::string()); }
  std::string GetString(const std::string& key, const std::string& defaultValue) const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key) const;

  // Makes everything set so far durable. Does nothing when nothing changed since the last
  // successful Save, or for a store in memory. On failure logs an error naming the file, keeps
  // every value in memory (the next Save tries again) and returns false.
  bool Save();

  // Why this store does not save ("" when it may): another store holds the folder's lock, or
  // the file may not be read.
  const std::string& SaveRefusal() const { return saveRefusal_; }

  // Every entry, sorted by key (byte order), for dumps and tests.
  std::vector<PrefEntry> Entries() const;
  size_t Size() const { return entries_.size(); }

  // Removes every key (tests only; the game never deletes a key).
  void DeleteAll();

  bool InMemory() const { return path_.empty(); }
  // The file, or "" for a store in memory.
  const std::string& FilePath() const { return path_; }
  const std::string& DataDir() const { return dir_; }

 private:
  void Load();
  // Damage in the file: move it aside, fall back to the previous save, log one line.
  void RecoverFrom(const std::string& problem);
  void Set(const std::string& key, PrefValue value);
  // Renames the unreadable file to a fresh aside name and logs `problem`; when the rename
  // fails, marks the file as still in place so that Save tries again before writing.
  void MoveAside(const std::string& problem);
  // Takes the folder's lock unless held; false (with saveRefusal_ set) when another holds it.
  bool Lock();
  void RemoveStaleTemporaryFiles();
  std::string NextTemporaryPath();
  bool WriteFile();
  void KeepPrevious();

  prefsfile::EntryMap entries_;
  std::string dir_;
  std::string path_;
  std::string previousPath_;
  bool dirty_ = false;
  int lockFd_ = -1;
  std::string saveRefusal_;
  unsigned tempCounter_ = 0;
  // The file at path_ is one this store read whole or wrote: the one to keep as the previous
  // save when the next Save replaces it.
  bool fileGood_ = false;
  // An unreadable file that could not be moved aside is still in place: Save must not
  // replace it until it has been moved.
  bool damagedInPlace_ = false;
  std::string damagedProblem_;
  std::string damagedAside_;      // where MoveAside last put the file
  std::string damagedMoveError_;  // why it could not

  std::string buffer_;  // the file's bytes, reused from Save to Save
};

}  // namespace platform
