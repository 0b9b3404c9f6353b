// The text format of the preference file.
//
//   morvak-prefs 1
//   float "PlayerPower" 2
//   int "Level" 5
//   text "Mode" "Snow"
//   end 3
//
// A header naming the format and its version, one entry a line (kind, key, value) sorted by
// key, and an end marker with the entry count: a file cut short anywhere fails to read instead
// of silently losing its tail. Keys and texts are double-quoted; `\\`, `\"`, `\n`, `\r`, `\t`
// and `\xHH` escape the bytes that cannot stand as they are (quotes, backslashes, control
// bytes and bytes that are not part of valid UTF-8), so any byte string survives the trip and
// the file stays readable in an editor. Lines end in a single '\n'.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/prefs/PrefValue.h"

namespace platform::prefsfile {

inline constexpr std::string_view kHeader = "morvak-prefs 1";
inline constexpr std::string_view kHeaderWord = "morvak-prefs";
inline constexpr std::string_view kEndWord = "end";

using EntryMap = std::map<std::string, PrefValue, std::less<>>;

// Appends the whole file for `entries` to `out`.
void Serialize(const EntryMap& entries, std::string& out);

// Appends `bytes` as a double-quoted, escaped token.
void AppendQuoted(std::string_view bytes, std::string& out);
void AppendValue(const PrefValue& value, std::string& out);

struct ParseError {
  int line = 0;  // 1-based line of the file where reading stopped
  std::string reason;
};

// Reads a whole file. On failure returns false, fills `error` and leaves `out` empty.
bool Parse(std::string_view bytes, EntryMap& out, ParseError& error);

}  // namespace platform::prefsfile
