// Inside the render module only: reading the look's content files under assets/resources/
// (skies, terrain palettes, model recipes) with errors that say where, in the shared content
// reader's form: "assets/resources/Skies/SnowSky.json: horizon: expected a colour "#RRGGBB"".
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/scene/ContentJson.h"

namespace platform::look_file {

using content_json::json;

// Reads resources/<path>.json (path without the extension) into `out`; false with the
// reason in reader.error when the file is missing or is not a JSON object.
bool Read(const std::string& path, content_json::Reader& reader, json& out);

// A colour member "#RRGGBB" or "#RRGGBBAA"; absent leaves `out` alone unless `required`.
bool ColourMember(content_json::Reader& reader, const json& obj, const char* key, Colour& out,
                  const std::string& at, bool required = false);
bool ToColour(content_json::Reader& reader, const json& v, Colour& out, const std::string& at);
// Three numbers [x, y, z].
bool ToVector(content_json::Reader& reader, const json& v, Vector3& out, const std::string& at);
bool Vector(content_json::Reader& reader, const json& obj, const char* key, Vector3& out,
            const std::string& at, bool required = false);

}  // namespace platform::look_file
