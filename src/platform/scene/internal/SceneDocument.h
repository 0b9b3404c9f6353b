// Inside the scene module: a scene or template file read into a tree of object nodes, with
// its form checked (keys, transform values, component types, field names, nested
// templates). Field values stay JSON until the builder reads them into components.
// Included only by this folder's .cpp files.
#pragma once

#include <nlohmann/json.hpp>  // field values as parsed from the file

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace platform {
struct ClassInfo;
class Resource;
}  // namespace platform

namespace platform::scene_detail {

// Ordered, so that fields are set, and errors reported, in the order of the file.
using Json = nlohmann::ordered_json;

// The error lines of one load, each complete ("file: object "A/B", component C, ...").
struct Errors {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  bool empty() const { return lines.empty(); }
};

struct Document;

struct ComponentNode {
  std::string type;
  const ClassInfo* cls = nullptr;
  std::vector<std::pair<std::string, Json>> fields;  // only fields the class has
};

struct ObjectNode {
  std::string path;  // within its own file, for messages
  std::optional<std::string> name, tag;
  std::optional<bool> active;
  std::optional<Vector3> position, rotation, scale;  // rotation in Euler degrees
  std::vector<ComponentNode> components;
  std::vector<ObjectNode> children;
  std::string templatePath;                    // set for a template instance
  std::shared_ptr<const Document> instanceOf;  // null when that template failed to load

  bool IsInstance() const { return !templatePath.empty(); }
  // The name the object gets from this file: its own, else its template root's.
  std::string EffectiveName() const;
};

struct Document {
  std::string file;  // as messages show it
  std::vector<ObjectNode> roots;
};

// Reads a scene's text. Every problem found is added to `errors`; what could be read is in
// `out` all the same, so that the builder can report value errors too.
void ParseScene(const std::string& text, const std::string& file, Document& out, Errors& errors);

// The loader of Template resources: parses, logs every error, null when there was one.
std::unique_ptr<Resource> LoadTemplateResource(const std::string& file, const std::string& path);

// "a string ("full")", "an int (3)", "a list of 2", "null" ...
std::string Describe(const Json& v);

}  // namespace platform::scene_detail
