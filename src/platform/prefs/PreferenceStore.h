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
//   previous good save; it starts empty only when that cannot be read either. A damaged
//   previous save is moved aside too (each under a name of its own, never over another), so
//   no later Save replaces it. Every fall-back is one log line saying what was done. Nothing
//   but a regular file is ever opened, and nothing is read past the cap.
// - A file that may not be read (permission) is not damage: it stays where it is, the store
//   falls back to the previous save as for damage, the error says why, and this store never
//   saves over it (Save fails with an error).
// - One value that does not fit its kind (an integer beyond 32 bits, a float beyond the
//   float range) is dropped with a warning naming its line; the rest of the file loads.
//   Values that fit but make no sense to the game (a NaN sensitivity) are the reader's to
//   refuse: GetFloatIn below.
// - The data folder is locked (FolderLock, on prefs.lock) while the store exists. A store
//   that cannot take the lock, because another store holds it (in this process or another
//   game) or because the lock file cannot be opened or locked, reads the file but never saves
//   and never moves or removes a file there: its opening logs an error saying why, every
//   Save fails with one, and the values stay in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/FolderLock.h"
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
  // The float under `key` as a reader that needs it within [min, max] takes it: absent (or of
  // another kind) gives `absentValue`; a stored value that is not finite or is out of the
  // range gives `fallback`, with a warning naming the key, the value and the fall-back.
  float GetFloatIn(const std::string& key, float min, float max, float absentValue,
                   float fallback) const;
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
  // With the file read: moves a damaged previous save aside, with a warning.
  void CheckPrevious();
  // Reads the previous save in place of the file; says what it did, for the log line.
  std::string FallBackToPrevious();
  // Warns of each value the file just read had to leave out, and keeps that file as it was.
  void ReportBadValues(const std::string& file);
  // Moves an unreadable previous save aside; says what it did, for the log line.
  std::string SetPreviousAside(const std::string& problem);
  void Set(const std::string& key, PrefValue value);
  // Renames `from` to a fresh aside name of its own (`aside`); false with `error` when not.
  static bool MoveAside(const std::string& from, std::string& aside, std::string& error);
  // Moves the unreadable file aside; when the rename fails, marks the file as still in place
  // so that Save tries again before writing.
  void MoveCurrentAside();
  // Takes the folder's lock unless held; false (with saveRefusal_ set) when it cannot be had.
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
  FolderLock lock_;
  std::string saveRefusal_;
  // saveRefusal_ is a lock file that could not be opened: each Save tries the lock again.
  bool lockRetry_ = false;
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
  // An unreadable previous save that could not be moved aside: no Save replaces it.
  bool previousDamaged_ = false;
  std::string previousProblem_;

  std::string buffer_;                          // the file's bytes, reused from Save to Save
  prefsfile::FloatTexts floatTexts_;            // the floats' texts of the last Save
  std::vector<prefsfile::BadValue> badValues_;  // of the file last read
};

}  // namespace platform
