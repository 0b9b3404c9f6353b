// Reading the look's content files.
#include "platform/render/internal/LookFile.h"

#include "platform/core/Text.h"
#include "platform/scene/Resources.h"

namespace platform::look_file {

// The place is set in `reader.where` before loading, so a failed read and a failed parse both
// report against the same file. A path of "Terrains/Snow" becomes Root() +
// "/resources/Terrains/Snow.json".
bool Read(const std::string& path, content_json::Reader& reader, json& out) {
  const std::string file = Resources::Root() + "/resources/" + path + ".json";
  reader.where = Resources::DisplayName(file);
  std::string text, why;
  if (!Resources::LoadTextFile(file, text, &why))
    return reader.Fail("", "the file cannot be read (" + why + ")");
  return reader.Parse(text, out);
}

bool ToColour(content_json::Reader& reader, const json& v, Colour& out, const std::string& at) {
  if (!v.is_string())
    return reader.Fail(at, "expected a colour \"#RRGGBB\", found " + reader.KindOf(v));
  // Only strings get this far, so the message can quote the rejected text itself rather than its
  // kind.
  if (!ParseHexColour(v.get<std::string>(), out))
    return reader.Fail(at, "expected a colour \"#RRGGBB\", found \"" + v.get<std::string>() + "\"");
  return true;
}

bool ColourMember(content_json::Reader& reader, const json& obj, const char* key, Colour& out,
                  const std::string& at, bool required) {
  auto it = obj.find(key);
  // An absent optional member counts as success and keeps the caller's default; a missing required
  // one is reported at the parent `at`, since it has no place of its own.
  if (it == obj.end()) return !required || reader.Fail(at, std::string("'") + key + "' is missing");
  return ToColour(reader, *it, out, reader.Join(at, key));
}

bool ToVector(content_json::Reader& reader, const json& v, Vector3& out, const std::string& at) {
  if (!v.is_array() || v.size() != 3)
    return reader.Fail(at, "expected three numbers [x, y, z], found " + reader.KindOf(v));
  // Stops at the first bad element, so a failure can leave `out` half written: [1, "a", 3] sets x,
  // then fails on y.
  return reader.ToFloat(v[0], out.x, at) && reader.ToFloat(v[1], out.y, at) &&
         reader.ToFloat(v[2], out.z, at);
}

bool Vector(content_json::Reader& reader, const json& obj, const char* key, Vector3& out,
            const std::string& at, bool required) {
  auto it = obj.find(key);
  // Only absence is excused here: a null member is found, and ToVector then rejects it as not an
  // array.
  if (it == obj.end()) return !required || reader.Fail(at, std::string("'") + key + "' is missing");
  return ToVector(reader, *it, out, reader.Join(at, key));
}

}  // namespace platform::look_file
