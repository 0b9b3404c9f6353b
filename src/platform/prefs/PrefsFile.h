// The text format of the preference file.
//
//   morvak-prefs 2
//   float "PlayerPower" 2
//   int "Level" 5
//   text "Mode" "Snow"
//   end 3 5e0c1f2a
//
// A header naming the format and its version, one entry a line (kind, key, value) sorted by
// key, and an end marker with the entry count and a checksum: a file cut short anywhere fails
// to read instead of silently losing its tail, and a changed byte anywhere before the end
// marker fails the checksum (CRC-32, as in zip and PNG, of every line before the end marker,
// each with its '\n', written as 8 lower-case hexadecimal digits). Keys and texts are
// double-quoted; `\\`, `\"`, `\n`, `\r`, `\t` and `\xHH` escape the bytes that cannot stand
// as they are (quotes, backslashes, control bytes and bytes that are not part of valid UTF-8),
// so any byte string survives the trip and the file stays readable in an editor.
//
// Lines are written ending in a single '\n'. A line read ending in "\r\n" (an editor's line
// ends) counts as ending in '\n', for the checksum as well: a raw '\r' cannot be part of a
// value, so nothing is lost. Version 1 files (the same without the checksum) still load.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/prefs/PrefValue.h"

namespace platform::prefsfile {

// The header Serialize writes, and the earlier version that still loads.
inline constexpr std::string_view kHeader = "morvak-prefs 2";
inline constexpr std::string_view kHeaderVersion1 = "morvak-prefs 1";
inline constexpr std::string_view kHeaderWord = "morvak-prefs";
inline constexpr std::string_view kEndWord = "end";

using EntryMap = std::map<std::string, PrefValue, std::less<>>;

// The texts of the floats one file was written with, for the next file: a store saved again
// has changed a value or two, and finding a float's shortest text that reads back to its bits
// costs some ten microseconds (a 200-key store holds tens of floats). Keyed by the float's
// bits, so a text is only ever reused for the very same float; holds the floats of the last
// file written and of the one being written, no more.
class FloatTexts {
 public:
  // Appends the text of `value` (as AppendValue writes a float).
  void Append(float value, std::string& out);
  // The file is written: the floats it did not use are forgotten.
  void FileDone();

 private:
  std::unordered_map<uint32_t, std::string> current_;  // used by the file being written
  std::unordered_map<uint32_t, std::string> last_;     // used by the file before, not yet now
};

// Appends the whole file for `entries` to `out`. With `floatTexts`, floats written by the
// file before are not formatted again; the bytes are the same either way.
void Serialize(const EntryMap& entries, std::string& out, FloatTexts* floatTexts = nullptr);

// Appends `bytes` as a double-quoted, escaped token.
void AppendQuoted(std::string_view bytes, std::string& out);
void AppendValue(const PrefValue& value, std::string& out);

struct ParseError {
  int line = 0;  // 1-based line of the file where reading stopped
  std::string reason;
};

// CRC-32 (IEEE 802.3, reflected, as zlib's crc32) of `bytes`, continuing from `crc`.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

// `bytes` fit for a log line: control bytes, quotes, backslashes and bytes outside valid UTF-8
// escaped as in the file, without the surrounding quotes.
std::string Printable(std::string_view bytes);

// An entry whose value is well formed but does not fit its kind: an integer beyond 32 bits,
// a float beyond the float range. One such value is not a damaged file: it is left out.
struct BadValue {
  int line = 0;
  std::string key;
  PrefKind kind = PrefKind::Int;
  std::string text;  // the value as written
};

// Reads a whole file. On failure returns false, fills `error` and leaves `out` empty. With
// `badValues`, entries whose value does not fit its kind are listed there and left out of
// `out` (they still count for the end marker and the checksum); without it they fail the file.
bool Parse(std::string_view bytes, EntryMap& out, ParseError& error,
           std::vector<BadValue>* badValues = nullptr);

}  // namespace platform::prefsfile
