// The game's preference store: one current PreferenceStore behind static calls.
//
// Until Open is called the current store lives in memory only (Save writes nothing), so code
// that reads and writes preferences runs in unit tests without a disk.
#pragma once

#include <string>

#include "platform/prefs/PreferenceStore.h"

namespace platform {

class PlayerPrefs {
 public:
  // Makes the store of `<dataDir>/prefs.txt` current (read now; the folder is created by the
  // first Save). The previous store is dropped without saving. An empty `dataDir` logs an
  // error and keeps preferences in memory.
  static void Open(const std::string& dataDir);
  // Makes a fresh, empty in-memory store current (between tests).
  static void OpenInMemory();
  // `$XDG_DATA_HOME/morvak`, or `$HOME/.local/share/morvak` when XDG_DATA_HOME is unset,
  // empty or not an absolute path; "" when neither gives a folder.
  static std::string DefaultDataDir();

  static PreferenceStore& Current();

  static int GetInt(const std::string& key) { return Current().GetInt(key); }
  static int GetInt(const std::string& key, int defaultValue) {
    return Current().GetInt(key, defaultValue);
  }
  static float GetFloat(const std::string& key) { return Current().GetFloat(key); }
  static float GetFloat(const std::string& key, float defaultValue) {
    return Current().GetFloat(key, defaultValue);
  }
  static float GetFloatIn(const std::string& key, float min, float max, float absentValue,
                          float fallback) {
    return Current().GetFloatIn(key, min, max, absentValue, fallback);
  }
  static std::string GetString(const std::string& key) { return Current().GetString(key); }
  static std::string GetString(const std::string& key, const std::string& defaultValue) {
    return Current().GetString(key, defaultValue);
  }
  static void SetInt(const std::string& key, int value) { Current().SetInt(key, value); }
  static void SetFloat(const std::string& key, float value) { Current().SetFloat(key, value); }
  static void SetString(const std::string& key, const std::string& value) {
    Current().SetString(key, value);
  }
  static bool HasKey(const std::string& key) { return Current().HasKey(key); }
  static void Save() { Current().Save(); }
};

}  // namespace platform
