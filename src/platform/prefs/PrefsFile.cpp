// Writing and reading the preference file's text format (described in PrefsFile.h).
#include "platform/prefs/PrefsFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include "platform/core/Compat.h"

namespace platform {

// Turns a map of entries into the text of a preference file and back. Serialize writes the header,
// one line per entry and an end marker with the count and the CRC of what came before; Parse reads
// the same layout with a fresh LineReader for each line and succeeds only through the end marker.
// Both sides depend on the same kind names, escapes and CRC, so a change to one needs its match in
// the other. When a FloatTexts is passed, it carries float texts from one Serialize to the next,
// and Serialize tells it when a file is complete.
std::string_view KindName(PrefKind kind) {
  switch (kind) {
    case PrefKind::Int:
      return "int";
    case PrefKind::Float:
      return "float";
    case PrefKind::Text:
      return "text";
  }
  // Reached for a value that no case names. Serialize would write it as the kind, and Parse would
  // refuse that line as an unknown kind.
  return "?";
}

// Gives the value exactly as it stands in the file, so a text comes back quoted and escaped: Snow
// becomes "Snow" with its quotes.
std::string FormatPrefValue(const PrefValue& value) {
  std::string out;
  prefsfile::AppendValue(value, out);
  return out;
}

namespace prefsfile {
namespace {

// The quiet NaN that arithmetic produces; any other NaN is written with its bits.
constexpr uint32_t kPlainNanBits = 0x7fc00000u;
// AppendFloat spells this prefix again inside its format string; the two must stay equal or such
// NaNs no longer read back.
constexpr std::string_view kNanBitsPrefix = "nan:";

// Lower case matters: Parse compares the checksum as text and refuses upper-case digits there.
constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHexByte(unsigned char byte, std::string& out) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xf];
}

// Length of the valid UTF-8 sequence that starts at bytes[i], or 0 when the byte there does
// not start one (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut off).
size_t Utf8SequenceLength(std::string_view bytes, size_t i) {
  // Without the cast, a platform with signed char would give negative values for bytes from 0x80
  // up, and the range tests below would miss them.
  auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(i);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // allowed range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    // E0 9F BF would spell U+07FF, which two bytes already hold, and ED A0 80 would spell U+D800,
    // the first surrogate. Narrowing the second byte is enough to exclude both groups.
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    // F0 8F BF BF would be U+FFFF, which fits in three bytes; F4 90 80 80 would be U+110000, past
    // the last code point.
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  // Must come before the reads below, which index up to i + length - 1.
  if (i + length > bytes.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (at(i + k) < 0x80 || at(i + k) > 0xbf) return 0;
  return length;
}

// Upper-case digits are accepted in escapes although AppendHexByte writes lower case; -1 marks a
// character that is no digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string ByteName(unsigned char byte) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02x", byte);
  return name;
}

// Reads the tokens of one line, left to right. Every failure sets `reason` and returns false.
struct LineReader {
  // A view, not a copy: the bytes being parsed must outlive the reader. `pos` is the next unread
  // byte and never passes the end of `text`.
  std::string_view text;
  size_t pos = 0;
  std::string reason;
  // Nothing resets this, so a reader serves one line and is then thrown away.
  bool outOfRange = false;  // the last failure was a number too large for its kind

  bool AtEnd() const { return pos == text.size(); }

  bool Fail(std::string why) {
    reason = std::move(why);
    return false;
  }

  // A run of bytes up to the next space or the end of the line.
  std::string_view Word() {
    // The result is empty at a space or at the end of the line, and the space itself is left for
    // Space() to take. Callers have to refuse an empty word themselves.
    const size_t start = pos;
    while (pos < text.size() && text[pos] != ' ')
      ++pos;
    return text.substr(start, pos - start);
  }

  // Takes exactly one space. A second one stays in front of the next token, which then fails as an
  // empty number or a missing quote.
  bool Space(std::string_view before) {
    if (pos < text.size() && text[pos] == ' ') {
      ++pos;
      return true;
    }
    return Fail(AtEnd() ? "the line ends after the " + std::string(before)
                        : "expected one space after the " + std::string(before));
  }

  // Appends to `out`, so callers pass an empty string; after a failure it may hold the part read
  // so far. Spaces are ordinary bytes here, which is why keys and texts do not go through Word().
  bool Quoted(std::string_view what, std::string& out) {
    if (pos >= text.size() || text[pos] != '"')
      return Fail("the " + std::string(what) + " does not start with a double quote");
    ++pos;
    while (pos < text.size()) {
      const char c = text[pos++];
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"') return true;
      if (byte < 0x20 || byte == 0x7f)
        return Fail("control byte " + ByteName(byte) + " inside the " + std::string(what) +
                    " (it must be escaped)");
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last byte of the line has nothing to escape; it ends in the
      // missing-quote error below.
      if (pos >= text.size()) break;
      const char e = text[pos++];
      switch (e) {
        case '\\':
          out += '\\';
          break;
        case '"':
          out += '"';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'x': {
          // Each digit is bounds-checked before it is read, so a line ending after \x or \x4 gives
          // -1 and fails instead of reading past the view.
          const int hi = pos < text.size() ? HexValue(text[pos]) : -1;
          const int lo = pos + 1 < text.size() ? HexValue(text[pos + 1]) : -1;
          if (hi < 0 || lo < 0)
            return Fail("bad escape in the " + std::string(what) +
                        ": \\x needs two hexadecimal digits");
          // \xe9 gives 14 * 16 + 9 = 233, one byte. Exactly two digits are taken, so a hexadecimal
          // letter that follows is plain text.
          out += static_cast<char>(hi * 16 + lo);
          pos += 2;
          break;
        }
        default:
          return Fail("bad escape \\" + Printable(std::string_view(&e, 1)) + " in the " +
                      std::string(what));
      }
    }
    return Fail("the " + std::string(what) + " has no closing double quote");
  }

  bool Int(int32_t& out) {
    const std::string_view word = Word();
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // Only a word made of digits to its end counts as out of range: 2147483648 does, while
    // 99999999999x stops at the x and is a bad integer. Parse may drop the first kind of value but
    // fails the file on the second.
    if (ec == std::errc::result_out_of_range && end == word.data() + word.size()) {
      outOfRange = true;
      return Fail("integer " + Printable(word) + " is out of the 32-bit range");
    }
    // Comparing `end` catches a valid start with a tail, such as 12x, which from_chars alone
    // accepts as 12.
    if (ec != std::errc() || end != word.data() + word.size() || word.empty())
      return Fail("bad integer \"" + Printable(word) + "\"");
    return true;
  }

  bool Float(float& out) {
    const std::string_view word = Word();
    if (word.starts_with(kNanBitsPrefix)) {
      const std::string_view hex = word.substr(kNanBitsPrefix.size());
      uint32_t bits = 0;
      const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
      // The bits must really be a NaN: nan:3f800000 would be 1.0 and is refused. The length test
      // insists on all eight digits, as AppendFloat writes them.
      if (ec != std::errc() || end != hex.data() + hex.size() || hex.size() != 8 ||
          !std::isnan(platform::compat::BitCast<float>(bits)))
        return Fail("bad NaN \"" + Printable(word) + "\"");
      out = platform::compat::BitCast<float>(bits);
      return true;
    }
    const auto [end, ec] =
        platform::compat::FloatFromChars(word.data(), word.data() + word.size(), out);
    // The same split as in Int: a word consumed to its end but too large is marked so that Parse
    // can leave out this one value.
    if (ec == std::errc::result_out_of_range && end == word.data() + word.size()) {
      outOfRange = true;
      return Fail("float " + Printable(word) + " is out of the 32-bit range");
    }
    if (ec != std::errc() || end != word.data() + word.size() || word.empty())
      return Fail("bad float \"" + Printable(word) + "\"");
    return true;
  }
};

// The CRC-32 table of the reflected polynomial 0xedb88320, one entry per byte value.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    // Eight steps, one per bit: each shifts out the low bit and folds in the polynomial when that
    // bit was 1. For n = 128, seven plain shifts give 1 and the eighth gives 0xedb88320.
    uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Keeps leading zeros, so 0x1f becomes 0000001f; Parse requires exactly eight digits.
void AppendHex32(uint32_t value, std::string& out) {
  for (int shift = 28; shift >= 0; shift -= 4)
    out += kHexDigits[(value >> shift) & 0xf];
}

}  // namespace

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
  // The complement here undoes the one on return, which is what lets a result be passed back in:
  // Crc32(b, Crc32(a)) equals the CRC of a followed by b. Parse relies on this to add line after
  // line.
  crc = ~crc;
  for (const char c : bytes)
    crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xff] ^ (crc >> 8);
  return ~crc;
}

std::string Printable(std::string_view bytes) {
  std::string quoted;
  AppendQuoted(bytes, quoted);
  // AppendQuoted adds both quotes even for empty input, so the size is at least 2 and the
  // subtraction cannot wrap.
  return quoted.substr(1, quoted.size() - 2);
}

void AppendQuoted(std::string_view bytes, std::string& out) {
  out += '"';
  size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const size_t length = Utf8SequenceLength(bytes, i);
      // A valid sequence is copied whole; otherwise only this byte is escaped and the scan resumes
      // at the next one. The bytes ff 41 thus become \xffA.
      if (length == 0) {
        AppendHexByte(byte, out);
        ++i;
      } else {
        out.append(bytes.substr(i, length));
        i += length;
      }
      continue;
    }
    // Every escape written here needs its case in LineReader::Quoted. Escaping '\n' also keeps an
    // entry on one line, which Parse depends on when it splits the file.
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f)
          AppendHexByte(byte, out);
        else
          out += c;
    }
    ++i;
  }
  out += '"';
}

namespace {

void AppendFloat(float f, std::string& out) {
  char digits[32];
  // A NaN with other bits, such as ffc00000 with the sign set, is written as nan:ffc00000 so that
  // its exact bits come back.
  if (std::isnan(f) && platform::compat::BitCast<uint32_t>(f) != kPlainNanBits) {
    std::snprintf(digits, sizeof digits, "nan:%08x",
                  static_cast<unsigned>(platform::compat::BitCast<uint32_t>(f)));
    out += digits;
  } else if (std::isnan(f)) {
    out += "nan";
  } else {
    // The shortest form that reads back to the same bits ("2", "0.1", "1e-45", "-0").
    const auto result = platform::compat::FloatToChars(digits, digits + sizeof digits, f);
    out.append(digits, result.ptr);
  }
}

void AppendValue(const PrefValue& value, std::string& out, FloatTexts* floatTexts) {
  switch (KindOf(value)) {
    case PrefKind::Int: {
      // The longest integer, -2147483648, takes 11 characters; to_chars adds no terminating zero,
      // hence the append up to result.ptr.
      char digits[16];
      const auto result = std::to_chars(digits, digits + sizeof digits, std::get<int32_t>(value));
      out.append(digits, result.ptr);
      break;
    }
    case PrefKind::Float:
      if (floatTexts)
        floatTexts->Append(std::get<float>(value), out);
      else
        AppendFloat(std::get<float>(value), out);
      break;
    case PrefKind::Text:
      AppendQuoted(std::get<std::string>(value), out);
      break;
  }
}

}  // namespace

void AppendValue(const PrefValue& value, std::string& out) {
  AppendValue(value, out, nullptr);
}

void FloatTexts::Append(float value, std::string& out) {
  // Looking up by bits keeps 0.0f and -0.0f apart, which compare equal but have different texts,
  // and lets a NaN be found, which does not equal itself.
  const uint32_t bits = platform::compat::BitCast<uint32_t>(value);
  auto it = current_.find(bits);
  if (it == current_.end()) {
    auto last = last_.find(bits);
    if (last != last_.end()) {
      // Moves the text over from the previous file's map; the old entry is erased only after its
      // string has been taken.
      it = current_.emplace(bits, std::move(last->second)).first;
      last_.erase(last);
    } else {
      std::string text;
      AppendFloat(value, text);
      it = current_.emplace(bits, std::move(text)).first;
    }
  }
  out += it->second;
}

void FloatTexts::FileDone() {
  // After the swap, current_ holds only what the finished file did not use, and clearing drops it.
  // If one file wrote 2 and 0.1 and the next only 2, just the text of 2 is left for the third.
  last_.swap(current_);
  current_.clear();
}

void Serialize(const EntryMap& entries, std::string& out, FloatTexts* floatTexts) {
  // `out` may already hold bytes; the checksum must cover only the file that starts here.
  const size_t start = out.size();
  out += kHeader;
  out += '\n';
  for (const auto& [key, value] : entries) {
    out += KindName(KindOf(value));
    out += ' ';
    AppendQuoted(key, out);
    out += ' ';
    AppendValue(value, out, floatTexts);
    out += '\n';
  }
  if (floatTexts) floatTexts->FileDone();
  // Taken before the end marker is appended, so it covers the header and entry lines with their
  // '\n' and not the marker itself.
  const uint32_t crc = Crc32(std::string_view(out).substr(start));
  out += kEndWord;
  out += ' ';
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, entries.size());
  out.append(digits, result.ptr);
  out += ' ';
  AppendHex32(crc, out);
  out += '\n';
}

bool Parse(std::string_view bytes, EntryMap& out, ParseError& error,
           std::vector<BadValue>* badValues) {
  out.clear();
  if (badValues) badValues->clear();
  // Keys of values left out, for the check that no key appears twice.
  std::set<std::string, std::less<>> badKeys;
  // Clears what was collected so far, so a caller never sees the entries of a file that failed
  // halfway.
  auto fail = [&](int line, std::string reason) {
    out.clear();
    if (badValues) badValues->clear();
    error.line = line;
    error.reason = std::move(reason);
    return false;
  };

  size_t pos = 0;
  int line = 0;
  // Takes the next '\n'-terminated line without its line end ("\n" or "\r\n"); a last line
  // without its '\n' means the file was cut.
  auto nextLine = [&](std::string_view& text, bool& cut) {
    // A file that ends in '\n' stops here, without an extra empty line.
    if (pos >= bytes.size()) return false;
    ++line;
    const size_t newline = bytes.find('\n', pos);
    cut = newline == std::string_view::npos;
    const size_t end = cut ? bytes.size() : newline;
    text = bytes.substr(pos, end - pos);
    if (!cut && text.ends_with('\r')) text.remove_suffix(1);
    pos = cut ? bytes.size() : newline + 1;
    return true;
  };
  // The checksum of the lines read so far, each counted with a single '\n'.
  uint32_t crc = 0;
  // Two chained calls give the value Serialize gets from one pass over the joined bytes.
  auto addToChecksum = [&](std::string_view text) {
    crc = Crc32(text, crc);
    crc = Crc32("\n", crc);
  };

  std::string_view text;
  bool cut = false;
  if (!nextLine(text, cut)) return fail(1, "the file is empty");
  if (cut) return fail(line, "the file ends inside the header line");
  bool checksummed = true;
  if (text == kHeaderVersion1) {
    // A version 1 end marker must stop after the count; a checksum there fails as unexpected text.
    checksummed = false;
  } else if (text != kHeader) {
    // The space separates another version of this format from a foreign file: "morvak-prefs 3" is
    // an unsupported version, "morvak-prefsx" is not a preference file.
    if (text.starts_with(std::string(kHeaderWord) + " "))
      return fail(line, "unsupported format version \"" + Printable(text) + "\" (expected \"" +
                            std::string(kHeader) + "\")");
    return fail(line,
                "not a preference file (the first line is not \"" + std::string(kHeader) + "\")");
  }
  addToChecksum(text);

  while (nextLine(text, cut)) {
    // This also refuses an end marker that is complete but lacks its '\n'.
    if (cut) return fail(line, "the file ends in the middle of a line");
    LineReader reader{text, 0, {}};
    const std::string_view word = reader.Word();

    // Tested before the line is added to the checksum, because the written checksum does not cover
    // the end marker.
    if (word == kEndWord) {
      if (!reader.Space("end marker")) return fail(line, reader.reason);
      int32_t count = 0;
      if (!reader.Int(count)) return fail(line, "end marker: " + reader.reason);
      // Left-out entries count too: three lines, one of them with the integer 99999999999, give 2
      // + 1 = 3. Duplicate keys fail earlier, so the two sizes add up to the number of entry
      // lines.
      const size_t held = out.size() + badKeys.size();
      // The sign is tested first, since -1 cast to size_t would be a huge count.
      if (count < 0 || static_cast<size_t>(count) != held)
        return fail(line, "the end marker counts " + std::to_string(count) +
                              " entries but the file holds " + std::to_string(held));
      if (checksummed) {
        if (!reader.Space("entry count")) return fail(line, "end marker: " + reader.reason);
        const std::string_view written = reader.Word();
        std::string expected;
        AppendHex32(crc, expected);
        if (written.size() != 8 ||
            written.find_first_not_of("0123456789abcdef") != std::string_view::npos)
          return fail(line, "end marker: bad checksum \"" + Printable(written) +
                                "\" (expected 8 hexadecimal digits)");
        if (written != expected)
          return fail(line, "the checksum " + std::string(written) +
                                " does not match the contents (" + expected +
                                "): a byte of the file was changed");
      }
      if (!reader.AtEnd()) return fail(line, "end marker: unexpected text after it");
      if (pos != bytes.size()) return fail(line + 1, "text after the end marker");
      return true;
    }
    // Done before the entry is read, so a line whose value is left out still counts for the
    // checksum.
    addToChecksum(text);

    PrefKind kind;
    if (word == KindName(PrefKind::Int)) {
      kind = PrefKind::Int;
    } else if (word == KindName(PrefKind::Float)) {
      kind = PrefKind::Float;
    } else if (word == KindName(PrefKind::Text)) {
      kind = PrefKind::Text;
    } else {
      return fail(line, "unknown kind \"" + Printable(word) +
                            "\" (expected int, float, text or the end marker)");
    }
    std::string key;
    // Stops at the first failure, so `reader.reason` belongs to the token that went wrong.
    if (!reader.Space("kind") || !reader.Quoted("key", key) || !reader.Space("key"))
      return fail(line, reader.reason);

    PrefValue value;
    bool ok = false;
    switch (kind) {
      case PrefKind::Int: {
        int32_t i = 0;
        ok = reader.Int(i);
        value = i;
        break;
      }
      case PrefKind::Float: {
        float f = 0.0f;
        ok = reader.Float(f);
        value = f;
        break;
      }
      case PrefKind::Text: {
        std::string s;
        ok = reader.Quoted("text", s);
        value = std::move(s);
        break;
      }
    }
    // Needs a list to report to: with a null `badValues` the same value fails the whole file. Text
    // never gets here, as Quoted does not set outOfRange.
    const bool bad = !ok && reader.outOfRange && badValues;
    if (!ok && !bad) return fail(line, reader.reason);
    // Applies to an out-of-range value as well; trailing text after it fails the file rather than
    // dropping the entry.
    if (!reader.AtEnd()) return fail(line, "unexpected text after the value");

    // Checking badKeys too means a second line for a left-out key fails the file instead of
    // quietly supplying the value.
    if (out.contains(key) || badKeys.contains(key)) {
      std::string quoted;
      AppendQuoted(key, quoted);
      return fail(line, "key " + quoted + " appears twice");
    }
    if (bad) {
      // A number holds no space and the line is known to end after it, so the last space is the
      // one before the value, even when the key contains spaces.
      const size_t valueStart = text.rfind(' ') + 1;
      // Copies the key; it must come before the insert below, which moves the key away.
      badValues->push_back({line, key, kind, std::string(text.substr(valueStart))});
      badKeys.insert(std::move(key));
      continue;
    }
    out.emplace(std::move(key), std::move(value));
  }
  return fail(line + 1, "the file ends before the end marker (it was cut short)");
}

}  // namespace prefsfile
}  // namespace platform
