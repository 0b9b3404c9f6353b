// Reading scene and template files into object nodes, with every problem of form reported
// where it is: "assets/scenes/Menu.json: object "Canvas/Panel": unknown key "positon"".
#include "platform/scene/internal/SceneDocument.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Template.h"

namespace platform::scene_detail {
namespace {

// The templates being read, outermost first: an instance of one of them is a cycle.
std::vector<std::string> g_templatesBeingRead;

// Nesting limits, so that no file can take the loader (or anything after it) deep enough to
// run out of stack: lists and objects inside one another in one file's JSON, objects inside
// one another by "children" in one file, and templates whose root is an instance of another.
constexpr int kMaxValueDepth = 100;
// Roots are level 1, so an object on level 32 may exist but may not hold children or placement
// rows; an empty list there still passes.
constexpr int kMaxObjectDepth = 32;
// Compared with the number of templates being read before another is loaded. A scene is not on
// that list, so eight templates may nest below it and the ninth is refused.
constexpr size_t kMaxTemplateChain = 8;

struct TextPosition {
  int line = 1, column = 1;  // 1-based
};

// The line and column of byte `offset` (of the byte before it, as the JSON reader counts).
TextPosition PositionOf(const std::string& text, size_t offset) {
  TextPosition at;
  offset = std::min(offset, text.size());
  for (size_t i = 0; i + 1 < offset; ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  return at;
}

// Where the first '[' or '{' that opens level `limit` + 1 stands, strings and comments skipped.
TextPosition DeepestOpening(const std::string& text, int limit) {
  // Needed because stopping the reader from start_object or start_array raises no parse_error and
  // so leaves no position; the text is scanned again to find the bracket.
  TextPosition at;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Brackets inside strings and comments must not count as nesting, so each of those is passed
    // over whole. The loop ends on the closing quote, which the step at the bottom then counts
    // like an ordinary byte.
    if (c == '"') {
      // Inside a string to its closing quote; '\' escapes the next byte.
      for (++i, ++at.column; i < text.size() && text[i] != '"'; ++i, ++at.column)
        if (text[i] == '\\') ++i, ++at.column;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      // Stops on the byte before the line break, so that the shared step below sees the break and
      // starts the new line. The columns skipped here don't matter, since that break resets them.
      while (i + 1 < text.size() && text[i + 1] != '\n')
        ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
        if (text[i] == '\n') ++at.line, at.column = 0;
      ++i;
    } else if (c == '[' || c == '{') {
      // Returns before the column moves on, so the position is that of the bracket itself. With a
      // limit of 100 this is the 101st bracket open at once.
      if (++depth > limit) return at;
    } else if (c == ']' || c == '}') {
      --depth;
    }
    // An unclosed block comment leaves `i` past the end, hence the bounds check before the byte is
    // read.
    if (i < text.size() && text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  return at;
}

// Builds the JSON tree while it is read (nlohmann's own reader, driven event by event), and
// notes what that reader would let pass or cannot place: duplicate keys (it would keep one of
// them silently), nesting beyond kMaxValueDepth, and where an error stands.
class JsonBuilder {
 public:
  explicit JsonBuilder(Json& out) : dom_(out, /*allow_exceptions=*/false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return dom_.number_float(v, s);
  }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) {
    // A false return from an event makes sax_parse stop and return false, so the tree grows no
    // further once the limit is passed. `depth_` counts lists and objects together, while `keys_`
    // has an entry per open object.
    if (!Deeper()) return false;
    keys_.emplace_back();
    return dom_.start_object(n);
  }
  bool key(Json::string_t& k) {
    // The set belongs to the innermost open object, so the same key in a parent or sibling is no
    // duplicate. The key still goes on to the tree, so reading continues; a key written three
    // times is noted twice.
    if (!keys_.empty() && !keys_.back().insert(k).second) duplicates.push_back(k);
    return dom_.key(k);
  }
  bool end_object() {
    --depth_;
    if (!keys_.empty()) keys_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Deeper() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
    failed = true;
    errorPosition = position;
    errorToken = token;
    errorId = e.id;
    errorText = e.what();
    return false;
  }

  std::vector<std::string> duplicates;
  bool tooDeep = false;
  bool failed = false;
  size_t errorPosition = 0;
  std::string errorToken, errorText;
  int errorId = 0;

 private:
  bool Deeper() {
    // The count goes up before the test, so the 100th level passes and the 101st sets `tooDeep`.
    // That flag is how Parse tells this stop from a syntax error.
    if (++depth_ <= kMaxValueDepth) return true;
    tooDeep = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::vector<std::set<std::string>> keys_;  // of each object open now
  int depth_ = 0;
};

const std::vector<std::string> kObjectKeys = {"name",       "tag",      "active",
                                              "position",   "rotation", "scale",
                                              "components", "children", "placements"};
const std::vector<std::string> kPlacementKeys = {"models", "prefix", "rows"};
const std::vector<std::string> kInstanceKeys = {"template", "name",     "tag",   "active",
                                                "position", "rotation", "scale", "components"};

// Edit distance, for "did you mean" hints on misspelt names.
size_t Distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The cast matters: tolower is undefined for negative values, which bytes above 127 become
      // where char is signed.
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      size_t next = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = row[j];
      row[j] = next;
    }
  }
  return row[b.size()];
}

std::string Hint(const std::string& wrong, const std::vector<std::string>& candidates) {
  std::string best;
  size_t bestDistance = 3;  // at most two letters off
  for (const std::string& c : candidates) {
    size_t d = Distance(wrong, c);
    // The strict comparison sets the cutoff and also lets the earlier candidate win a tie.
    // "positon" gets "position" at distance 1; a name 3 or more away from every candidate gets no
    // hint.
    if (d < bestDistance) bestDistance = d, best = c;
  }
  return best.empty() ? "" : " (did you mean " + Quoted(best) + "?)";
}

std::vector<std::string> FieldNames(const ClassInfo* cls) {
  std::vector<std::string> out;
  // Walks from the class up through its bases, so in Hint a class's own field wins a tie against
  // an inherited one.
  for (const ClassInfo* c = cls; c; c = c->Base())
    for (const FieldInfo& f : c->fields)
      out.push_back(f.name);
  return out;
}

// Reads one file. Read turns the text into JSON, builds the node tree recursively and then counts
// what it would build. Problems go to the caller's `errors_`, which must outlive the parser, and
// reading carries on wherever the rest still makes sense, so one load can report many of them. A
// nested template is loaded through Resources in the middle of this, so parsers can be active
// inside one another.
class Parser {
 public:
  Parser(std::string file, Errors& errors, bool isTemplate)
      : file_(std::move(file)), errors_(errors), isTemplate_(isTemplate) {}

  void Read(const std::string& text, Document& doc) {
    doc.file = file_;
    Json top;
    if (!Parse(text, top)) return;
    if (!top.is_object()) {
      Fail(file_ + ": expected an object with an \"objects\" list at the top, found " +
           Describe(top));
      return;
    }
    // An unknown key here is an error but does not stop the reading, so mistakes in the objects
    // are still reported in the same run.
    for (auto it = top.begin(); it != top.end(); ++it)
      if (it.key() != "objects") Fail(file_ + ": unknown key " + Quoted(it.key()) + " at the top");
    auto objects = top.find("objects");
    if (objects == top.end()) {
      Fail(file_ + ": expected an \"objects\" list at the top");
      return;
    }
    if (!objects->is_array()) {
      Fail(file_ + ": \"objects\": expected a list, found " + Describe(*objects));
      return;
    }
    // The roots are read even when their number is wrong, to report their errors too;
    // LoadTemplateResource discards the document afterwards.
    if (isTemplate_ && objects->size() != 1) {
      Fail(file_ + ": a template has exactly one root object, found " +
           std::to_string(objects->size()));
    }
    for (size_t i = 0; i < objects->size(); ++i) {
      const Json& o = (*objects)[i];
      if (!o.is_object()) {
        Fail(file_ + ": objects[" + std::to_string(i) + "]: expected an object, found " +
             Describe(o));
        continue;
      }
      // The node is added first and filled in place. The reference stays valid because ReadObject
      // appends to the node's own lists and leaves `doc.roots` alone. Entries that aren't objects
      // get no node, so positions in `roots` can differ from those in the file.
      doc.roots.emplace_back();
      ReadObject(o, "", doc.roots.back(), 1);
    }
    // Counting waits until the whole tree is read, and ends at the first object past the cap, so a
    // file gets one such error.
    for (const ObjectNode& root : doc.roots)
      if (!CountObjects(root, doc.objects)) break;
  }

 private:
  void Fail(std::string line) { errors_.Add(std::move(line)); }
  std::string At(const std::string& path) const { return file_ + ": object " + Quoted(path); }

  bool Parse(const std::string& text, Json& out) {
    JsonBuilder builder(out);
    // Strict mode makes text after the top value an error. Comments are accepted in content files
    // although JSON itself has none.
    const bool ok = Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true,
                                    /*ignore_comments=*/true);
    // Checked before the general failure because this stop also makes `ok` false, yet fills in no
    // error text or position.
    if (builder.tooDeep) {
      const TextPosition at = DeepestOpening(text, kMaxValueDepth);
      Fail(file_ + ": line " + std::to_string(at.line) + ", column " + std::to_string(at.column) +
           ": lists and objects nest deeper than " + std::to_string(kMaxValueDepth) + " levels");
      return false;
    }
    if (!ok || builder.failed) {
      const TextPosition at = PositionOf(text, builder.errorPosition);
      const std::string line = file_ + ": line " + std::to_string(at.line);
      if (builder.errorId == 406) {
        // A number too large for a double: the reader stops at its end; the column shown is
        // where it starts.
        const int start = at.column - static_cast<int>(builder.errorToken.size()) + 1;
        Fail(line + ", column " + std::to_string(std::max(start, 1)) + ": the number " +
             builder.errorToken + " is out of range");
        return false;
      }
      // "[json.exception.parse_error.101] parse error at line 3, column 14: syntax error ..."
      const std::string& what = builder.errorText;
      const std::string marker = "parse error at line ";
      const size_t where = what.find(marker);
      // Cuts the reader's message in two around its position: "3, column 14" goes after "line "
      // and the text behind the colon after "not valid JSON: ". If the marker isn't there, `colon`
      // becomes npos as well, and the whole message is shown with the line worked out from the
      // byte offset.
      const size_t colon = where == std::string::npos ? where : what.find(": ", where);
      if (colon != std::string::npos)
        Fail(file_ + ": line " + what.substr(where + marker.size(), colon - where - marker.size()) +
             ": not valid JSON: " + what.substr(colon + 2));
      else
        Fail(line + ": not valid JSON: " + what);
      return false;
    }
    // Duplicates are reported once the text has parsed, and true is still returned: the tree can
    // be read on, and the entries in `errors_` mark the load as faulty.
    for (const std::string& k : builder.duplicates)
      Fail(file_ + ": the key " + Quoted(k) + " appears twice in one object");
    return true;
  }

  bool ReadVector(const Json& v, const std::string& where, Vector3& out) {
    if (v.is_array() && v.size() == 3 &&
        std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); })) {
      float xyz[3];
      for (size_t i = 0; i < 3; ++i) {
        const double d = v[i].get<double>();
        // Written as a negated <= so that NaN fails too. 1e39 fits a double but not a float, and
        // converting it would be undefined behaviour. `out` is written after all three numbers
        // pass, so a refused vector leaves it as it was.
        if (!(std::fabs(d) <= FLT_MAX)) {
          Fail(where + "[" + std::to_string(i) + "]: expected a float in range, found " +
               Describe(v[i]));
          return false;
        }
        xyz[i] = static_cast<float>(d);
      }
      out = {xyz[0], xyz[1], xyz[2]};
      return true;
    }
    Fail(where + ": expected a list of 3 numbers, found " + Describe(v));
    return false;
  }

  // `depth`: 1 for a root object, 2 for its children ...
  void ReadObject(const Json& j, const std::string& parentPath, ObjectNode& node, int depth) {
    const std::string prefix = parentPath.empty() ? "" : parentPath + "/";
    std::vector<std::string> pending;  // errors found before the path is known

    // A refused name leaves `node.name` unset, so the path in the message falls back to the
    // template's name or "GameObject". An empty string is accepted as a name.
    if (auto it = j.find("name"); it != j.end()) {
      if (!it->is_string())
        pending.push_back("\"name\": expected a string, found " + Describe(*it));
      else if (it->get<std::string>().find('/') != std::string::npos)
        pending.push_back("\"name\": a name cannot hold '/' (paths are made of names)");
      else
        node.name = it->get<std::string>();
    }
    if (auto it = j.find("template"); it != j.end()) {
      if (!it->is_string() || it->get<std::string>().empty()) {
        pending.push_back("\"template\": expected a resource path, found " + Describe(*it));
        // A placeholder that keeps the node an instance: its keys are then checked against the
        // instance list, and it doesn't draw further errors for being read as a plain object.
        node.templatePath = "?";
      } else {
        node.templatePath = it->get<std::string>();
        // Must run before the path is built, since EffectiveName takes an unnamed instance's name
        // from the root of the loaded template.
        ResolveTemplate(node, pending);
      }
    }
    node.path = prefix + node.EffectiveName();
    const std::string at = At(node.path);
    for (const std::string& p : pending)
      Fail(at + ": " + p);

    const bool instance = node.IsInstance();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const auto& allowed = instance ? kInstanceKeys : kObjectKeys;
      if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
      // "children" gets its own message because it is a valid key elsewhere, so a spelling hint
      // would mislead. "placements" on an instance is reported as an unknown key.
      if (instance && it.key() == "children")
        Fail(at +
             ": a template instance takes no \"children\" (it may set name, tag, active, "
             "position, rotation, scale and add components)");
      else
        Fail(at + ": unknown key " + Quoted(it.key()) + Hint(it.key(), allowed));
    }

    // From here on, an absent key and a refused value both leave the optional unset, so a value in
    // the node is one the file really gave.
    if (auto it = j.find("tag"); it != j.end()) {
      if (it->is_string())
        node.tag = it->get<std::string>();
      else
        Fail(at + ", \"tag\": expected a string, found " + Describe(*it));
    }
    if (auto it = j.find("active"); it != j.end()) {
      if (it->is_boolean())
        node.active = it->get<bool>();
      else
        Fail(at + ", \"active\": expected a bool, found " + Describe(*it));
    }
    // One variable serves the three keys without mixing them up, because it is copied into the
    // node after a successful read alone.
    Vector3 v;
    if (auto it = j.find("position"); it != j.end() && ReadVector(*it, at + ", \"position\"", v))
      node.position = v;
    if (auto it = j.find("rotation"); it != j.end() && ReadVector(*it, at + ", \"rotation\"", v))
      node.rotation = v;
    if (auto it = j.find("scale"); it != j.end() && ReadVector(*it, at + ", \"scale\"", v))
      node.scale = v;

    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) {
        Fail(at + ", \"components\": expected a list, found " + Describe(*it));
      } else {
        for (size_t i = 0; i < it->size(); ++i) {
          ComponentNode c;
          // A component that has no usable class is dropped, but `i` keeps counting places in the
          // file's list, so later messages still give the right number.
          if (ReadComponent((*it)[i], at, i, c)) node.components.push_back(std::move(c));
        }
      }
    }
    if (auto it = j.find("children"); it != j.end() && !instance) {
      // An empty list adds no level and is allowed at the limit. The recursion is therefore at
      // most 32 calls deep.
      if (it->is_array() && !it->empty() && depth >= kMaxObjectDepth) {
        Fail(at + ", \"children\": objects nest deeper than " + std::to_string(kMaxObjectDepth) +
             " levels");
      } else if (!it->is_array()) {
        Fail(at + ", \"children\": expected a list, found " + Describe(*it));
      } else {
        for (size_t i = 0; i < it->size(); ++i) {
          const Json& c = (*it)[i];
          if (!c.is_object()) {
            Fail(at + ", children[" + std::to_string(i) + "]: expected an object, found " +
                 Describe(c));
            continue;
          }
          // Filled in place, as with the roots. Adding the next sibling may move the earlier
          // nodes, so no reference to a child may be kept across turns of this loop.
          node.children.emplace_back();
          ReadObject(c, node.path, node.children.back(), depth + 1);
        }
      }
    }
    if (auto it = j.find("placements"); it != j.end() && !instance)
      ReadPlacements(*it, node, depth);
  }

  // "placements": many copies of models under one object, written compactly:
  //   { "models": ["TreeGiant", "TreeSlim"], "prefix": "Tree",
  //     "rows": [[model, x, y, z, yaw, scale], [model, x, y, z, yaw, scale, r, g, b], ...] }
  // Each row becomes a child (after those of "children") named `prefix` (by default the
  // row's model name) and its 1-based row number, at [x, y, z] (world units, relative to the
  // object), turned `yaw` degrees about its up axis, holding one ModelRenderer of that model
  // (an index into "models") at `scale`, with its own coat colour [r, g, b] (alpha 1) or
  // [r, g, b, a] when the row gives one.
  void ReadPlacements(const Json& j, ObjectNode& node, int depth) {
    const std::string at = At(node.path) + ", \"placements\"";
    if (!j.is_object()) {
      Fail(at + ": expected an object with \"models\" and \"rows\", found " + Describe(j));
      return;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::find(kPlacementKeys.begin(), kPlacementKeys.end(), it.key()) == kPlacementKeys.end())
        Fail(at + ": unknown key " + Quoted(it.key()) + Hint(it.key(), kPlacementKeys));
    const ClassInfo* renderer = Registry::Get().Find("ModelRenderer");
    if (!renderer) {
      Fail(at + ": this build has no ModelRenderer to place");
      return;
    }
    std::vector<std::string> models;
    auto list = j.find("models");
    if (list == j.end() || !list->is_array() || list->empty()) {
      Fail(at + ", \"models\": expected a list of model names, found " +
           (list == j.end() ? std::string("none") : Describe(*list)));
      return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
      const Json& m = (*list)[i];
      if (!m.is_string() || m.get<std::string>().empty()) {
        Fail(at + ", \"models\"[" + std::to_string(i) + "]: expected a model name, found " +
             Describe(m));
        return;
      }
      models.push_back(m.get<std::string>());
    }
    // Optional, because an empty prefix differs from none: with "" the children are called "1",
    // "2" and so on, without the key they start with their model's name.
    std::optional<std::string> prefix;
    if (auto it = j.find("prefix"); it != j.end()) {
      if (!it->is_string() || it->get<std::string>().find('/') != std::string::npos) {
        Fail(at + ", \"prefix\": expected a name without '/', found " + Describe(*it));
        return;
      }
      prefix = it->get<std::string>();
    }
    auto rows = j.find("rows");
    if (rows == j.end() || !rows->is_array()) {
      Fail(at + ", \"rows\": expected a list, found " +
           (rows == j.end() ? std::string("none") : Describe(*rows)));
      return;
    }
    if (!rows->empty() && depth >= kMaxObjectDepth) {
      Fail(at + ": objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      return;
    }
    const std::string prefixPath = node.path + "/";
    for (size_t r = 0; r < rows->size(); ++r) {
      const Json& row = (*rows)[r];
      const std::string where = at + ", \"rows\"[" + std::to_string(r) + "]";
      // Anything but a list counts as length 0 and so falls into the same message as a row of the
      // wrong length. The lengths accepted here also keep the index within `v`.
      const size_t n = row.is_array() ? row.size() : 0;
      if (n != 6 && n != 9 && n != 10) {
        Fail(where +
             ": expected [model, x, y, z, yaw, scale] with [r, g, b] or [r, g, b, a] after "
             "it, found " +
             Describe(row));
        continue;
      }
      double v[10];
      bool good = true;
      for (size_t i = 0; i < n && good; ++i) {
        const Json& e = row[i];
        if (!e.is_number() || !(std::fabs(e.get<double>()) <= FLT_MAX)) {
          Fail(where + "[" + std::to_string(i) + "]: expected a float in range, found " +
               Describe(e));
          good = false;
        } else {
          v[i] = e.get<double>();
        }
      }
      if (!good) continue;
      // The index must be written as an integer, so 1.0 is refused. The range is tested on the
      // double before the cast to size_t, where a negative value would be undefined. With two
      // models, 0 and 1 pass.
      if (!row[0].is_number_integer() || v[0] < 0 || v[0] >= static_cast<double>(models.size())) {
        Fail(where + "[0]: expected a model's index in \"models\", from 0 to " +
             std::to_string(models.size() - 1) + ", found " + Describe(row[0]));
        continue;
      }
      const std::string& model = models[static_cast<size_t>(v[0])];
      ObjectNode& child = node.children.emplace_back();
      // Numbered by place in the file, not by how many children were made: if the second of three
      // rows is bad, the others become Tree1 and Tree3, so a name still leads to its row.
      child.name = prefix.value_or(model) + std::to_string(r + 1);
      child.path = prefixPath + *child.name;
      child.position =
          Vector3{static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
      child.rotation = Vector3{0, static_cast<float>(v[4]), 0};
      ComponentNode& c = child.components.emplace_back();
      c.type = renderer->name;
      c.cls = renderer;
      // The node is put together as ReadComponent would leave it, but without a FindField check,
      // so these names must match the fields ModelRenderer registers.
      c.fields.reserve(3);
      c.fields.emplace_back("model", model);
      c.fields.emplace_back("scale", row[5]);
      if (n > 6) {
        // The colour is given four parts in either case: a row ending in 0.2, 0.5, 0.1 yields
        // [0.2, 0.5, 0.1, 1].
        Json colour = Json::array({row[6], row[7], row[8], n == 10 ? row[9] : Json(1)});
        c.fields.emplace_back("colour", std::move(colour));
      }
    }
  }

  // Adds the objects `node` builds to `total`; false (with the error at the node where the
  // total passes the cap) when it does.
  bool CountObjects(const ObjectNode& node, size_t& total) {
    // An instance stands for everything its template builds, using the count stored when that
    // template was read: three copies of a template of 40 add 120. One whose template failed to
    // load counts as 1.
    const size_t own = node.IsInstance() && node.instanceOf ? node.instanceOf->objects : 1;
    total += own;
    if (total > kMaxObjectsBuilt) {
      std::string built;
      if (node.IsInstance() && node.instanceOf)
        built = " (a copy of " + Quoted(node.templatePath) + " is " + std::to_string(own) +
                (own > kMaxObjectsBuilt ? " or more" : "") + " objects)";
      Fail(At(node.path) + ": the file builds more than " + std::to_string(kMaxObjectsBuilt) +
           " objects, the most one scene or template may, by this object" + built);
      // Pinned to one past the cap, so a count above the cap means "at least this many", which is
      // why the message adds "or more".
      total = kMaxObjectsBuilt + 1;
      return false;
    }
    if (!node.IsInstance())
      for (const ObjectNode& child : node.children)
        if (!CountObjects(child, total)) return false;
    return true;
  }

  // Problems go to `pending` because the node's path isn't known yet. Each failure leaves
  // `instanceOf` null while `templatePath` stays set, so the node is still handled as an instance.
  void ResolveTemplate(ObjectNode& node, std::vector<std::string>& pending) {
    auto& reading = g_templatesBeingRead;
    if (auto it = std::find(reading.begin(), reading.end(), node.templatePath);
        it != reading.end()) {
      std::string chain;
      // Starts at the earlier occurrence, so outer templates that aren't part of the loop are left
      // out: with S, A and B being read, a reference to A from B shows "A -> B -> A".
      for (; it != reading.end(); ++it)
        chain += *it + " -> ";
      pending.push_back("template " + Quoted(node.templatePath) + " includes itself (" + chain +
                        node.templatePath + ")");
      return;
    }
    // Tested before loading, so the template one level too deep isn't opened at all.
    if (reading.size() >= kMaxTemplateChain) {
      std::string chain;
      for (const std::string& t : reading)
        chain += t + " -> ";
      pending.push_back("templates nest deeper than " + std::to_string(kMaxTemplateChain) +
                        " levels (" + chain + node.templatePath + ")");
      return;
    }
    std::string error;
    // Null both when nothing could be loaded and when the resource is of another type, so one test
    // covers the two.
    auto* t = dynamic_cast<Template*>(
        Resources::TryLoad(std::type_index(typeid(Template)), node.templatePath, error));
    if (!t) {
      pending.push_back(error);
      return;
    }
    // Shared ownership: the template's document lives at least as long as this node.
    node.instanceOf = t->document();
  }

  // False means there is no class to create, and the caller drops the entry. Unknown fields are
  // reported and left out, but the component is kept so that its remaining fields can still be
  // checked.
  bool ReadComponent(const Json& j, const std::string& at, size_t index, ComponentNode& out) {
    const std::string numbered = at + ", component #" + std::to_string(index);
    if (!j.is_object()) {
      Fail(numbered + ": expected an object, found " + Describe(j));
      return false;
    }
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) {
      Fail(numbered + ": expected a \"type\" with a component class name, found " +
           (type == j.end() ? std::string("none") : Describe(*type)));
      return false;
    }
    out.type = type->get<std::string>();
    const std::string where = at + ", component " + out.type;
    out.cls = Registry::Get().Find(out.type);
    if (!out.cls) {
      std::vector<std::string> names;
      // Classes without a factory are left out, so a hint doesn't suggest a type the next check
      // would refuse.
      for (const ClassInfo* c : Registry::Get().All())
        if (c->factory) names.push_back(c->name);
      Fail(where + ": unknown component type " + Quoted(out.type) + Hint(out.type, names));
      return false;
    }
    if (!out.cls->factory) {
      Fail(where + ": " + out.type + " cannot be created from content (it is an abstract class)");
      return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "type") continue;
      if (!out.cls->FindField(it.key())) {
        Fail(where + ": unknown field " + Quoted(it.key()) + Hint(it.key(), FieldNames(out.cls)));
        continue;
      }
      // The value is kept as JSON, unchecked; just the field's existence is settled here.
      out.fields.emplace_back(it.key(), it.value());
    }
    return true;
  }

  std::string file_;
  Errors& errors_;
  bool isTemplate_;
};

}  // namespace

// Tries the object's own name, then that of the template's root, which may itself be an instance
// and ask its own template in turn. If the template didn't load, the last part of its path serves:
// "ui/Panel" gives "Panel".
std::string ObjectNode::EffectiveName() const {
  if (name) return *name;
  if (instanceOf && !instanceOf->roots.empty()) return instanceOf->roots[0].EffectiveName();
  if (IsInstance()) {
    size_t slash = templatePath.rfind('/');
    return slash == std::string::npos ? templatePath : templatePath.substr(slash + 1);
  }
  return "GameObject";
}

std::string Describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("a bool (") + v.dump() + ")";
    case Json::value_t::number_integer:
    // The JSON library stores non-negative integers as unsigned and negative ones as signed; a
    // reader of the message needs no such distinction.
    case Json::value_t::number_unsigned:
      return "an int (" + v.dump() + ")";
    case Json::value_t::number_float:
      return "a float (" + v.dump() + ")";
    case Json::value_t::string: {
      std::string s = v.get<std::string>();
      if (s.empty()) return "an empty string";
      // Keeps a long text from swamping the error line: 41 bytes are shown as the first 40 and
      // "...".
      if (s.size() > 40) s = s.substr(0, 40) + "...";
      return "a string (\"" + s + "\")";
    }
    case Json::value_t::array:
      return v.empty() ? "an empty list" : "a list of " + std::to_string(v.size());
    case Json::value_t::object:
      return "an object";
    default:
      return "a value of another kind";
  }
}

void ParseScene(const std::string& text, const std::string& file, Document& out, Errors& errors) {
  // A scene may have any number of roots, even none. The caller must look at `errors` to learn
  // whether the document is complete.
  Parser(file, errors, false).Read(text, out);
}

std::unique_ptr<Resource> LoadTemplateResource(const std::string& file, const std::string& path) {
  const std::string shown = Resources::DisplayName(file);
  std::string text, why;
  if (!Resources::LoadTextFile(file, text, &why)) {
    Debug::LogError(shown + ": cannot be read (" + why + ")");
    return nullptr;
  }
  Errors errors;
  auto doc = std::make_shared<Document>();
  // Pushes the resource path rather than the display name, since ResolveTemplate compares this
  // list with `templatePath`. The entry must be there for the whole Read and gone afterwards, or a
  // later use of the same template would look like a cycle.
  g_templatesBeingRead.push_back(path);
  Parser(shown, errors, true).Read(text, *doc);
  g_templatesBeingRead.pop_back();
  // One error is enough to reject the template, so a document handed on from here has had its form
  // fully accepted.
  if (!errors.empty()) {
    for (const std::string& line : errors.lines)
      Debug::LogError(line);
    return nullptr;
  }
  return std::make_unique<Template>(std::move(doc));
}

}  // namespace platform::scene_detail
