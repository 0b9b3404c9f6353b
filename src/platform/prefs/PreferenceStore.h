// One preference store: integers, floats and texts under case-sensitive keys, kept in memory
// and written to one file by Save.
//
// Reads of an absent key give 0, 0.0f, "" (or the default passed); a key that holds another
// kind reads as absent for this kind, though HasKey is true. Setting a key with another kind
// replaces it. Save replaces the file atomically (temporary file, fsync, rename, fsync of the
// folder), so after a crash at any moment the file holds the state of one complete Save.
// A file that cannot be read is moved aside, never deleted, and the store starts empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PrefValue.h"
#include "platform/prefs/PrefsFile.h"

namespace platform {

// The store's file inside its data folder, and the temporary file a Save writes first.
inline constexpr std::string_view kPrefsFileName = "prefs.txt";
inline constexpr std::string_view kPrefsTempSuffix = ".tmp";
// A file that could not be read is renamed to <file><this><unix time>[-n].
inline constexpr std::string_view kPrefsDamagedSuffix = ".damaged-";

class PreferenceStore {
 public:
  // A store that lives in memory only: Save writes nothing.
  PreferenceStore();
  // The store of `<dataDir>/prefs.txt`, read now. A missing file (or folder) is an empty store;
  // the folder is created by the first Save.
  explicit PreferenceStore(const std::string& dataDir);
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
  void Set(const std::string& key, PrefValue value);
  // Renames the unreadable file to a fresh aside name and logs `problem`; when the rename
  // fails, marks the file as still in place so that Save tries again before writing.
  void MoveAside(const std::string& problem);
  bool WriteFile();

  prefsfile::EntryMap entries_;
  std::string dir_;
  std::string path_;
  std::string tempPath_;
  bool dirty_ = false;
  // An unreadable file that could not be moved aside is still in place: Save must not
  // replace it until it has been moved.
  bool damagedInPlace_ = false;
  std::string damagedProblem_;
  std::string buffer_;  // the file's bytes, reused from Save to Save
};

}  // namespace platform
