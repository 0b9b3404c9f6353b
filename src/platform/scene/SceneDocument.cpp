// Reading scene and template files into object nodes, with every problem of form reported
// where it is: "assets/scenes/Menu.json: object "Canvas/Panel": unknown key "positon"".
#include "platform/scene/SceneDocument.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/core/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Template.h"

namespace platform::scene_detail {
namespace {

// The templates being read, outermost first: an instance of one of them is a cycle.
std::vector<std::string> g_templatesBeingRead;

// Keys a plain object may hold. ReadObject reports anything else and takes its "did you mean"
// hints from the same list, so a new member must be added here as well as read there.
const std::vector<std::string> kObjectKeys = {"name",     "tag",   "active",     "position",
                                              "rotation", "scale", "components", "children"};
// An instance has no "children" of its own: it names a template and may only override members or
// add components.
const std::vector<std::string> kInstanceKeys = {"template", "name",     "tag",   "active",
                                                "position", "rotation", "scale", "components"};

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

// Edit distance, for "did you mean" hints on misspelt names.
size_t Distance(const std::string& a, const std::string& b) {
  // One row of the edit-distance table is enough: after pass i, row[j] is the cost of turning the
  // first i letters of `a` into the first j of `b`. Before the first pass that is j insertions.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Keeps the previous row's value at j - 1, which the inner loop overwrites before it is
    // needed.
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Case is ignored, so "Position" is at distance 0 from "position". tolower is undefined for
      // negative values, hence the casts.
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      size_t next = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = row[j];
      row[j] = next;
    }
  }
  return row[b.size()];
}

// Returns text to append to a message, or nothing when no candidate is near: "positon" is one
// insertion from "position" and gives that hint. On a tie the earlier candidate wins, as only a
// smaller distance replaces it.
std::string Hint(const std::string& wrong, const std::vector<std::string>& candidates) {
  std::string best;
  size_t bestDistance = 3;  // at most two letters off
  for (const std::string& c : candidates) {
    size_t d = Distance(wrong, c);
    if (d < bestDistance) bestDistance = d, best = c;
  }
  return best.empty() ? "" : " (did you mean " + Quote(best) + "?)";
}

// Walks from the class up through its bases, so hints cover inherited fields too, with the class's
// own first.
std::vector<std::string> FieldNames(const ClassInfo* cls) {
  std::vector<std::string> out;
  for (const ClassInfo* c = cls; c; c = c->Base())
    for (const FieldInfo& f : c->fields)
      out.push_back(f.name);
  return out;
}

// Reads one file into a Document. Most problems are added to `errors_` and reading goes on, so one
// run reports as many as it can; the caller must look at the errors before trusting the result.
// `file` is the name shown in messages, not one to open, and `errors` must outlive the parser.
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
    for (auto it = top.begin(); it != top.end(); ++it)
      if (it.key() != "objects") Fail(file_ + ": unknown key " + Quote(it.key()) + " at the top");
    auto objects = top.find("objects");
    if (objects == top.end()) {
      Fail(file_ + ": expected an \"objects\" list at the top");
      return;
    }
    if (!objects->is_array()) {
      Fail(file_ + ": \"objects\": expected a list, found " + Describe(*objects));
      return;
    }
    // A wrong count is reported but the roots are still read, so their own errors show up in the
    // same run.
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
      // The node is filled in place. ReadObject adds only to that node's own lists, never to
      // doc.roots, so the reference holds while it runs.
      doc.roots.emplace_back();
      ReadObject(o, "", doc.roots.back());
    }
  }

 private:
  void Fail(std::string line) { errors_.Add(std::move(line)); }
  std::string At(const std::string& path) const { return file_ + ": object " + Quote(path); }

  bool Parse(const std::string& text, Json& out) {
    // Duplicate keys: the parser would silently keep one of them.
    std::vector<std::set<std::string>> open;
    // Gathered here and reported after the parse, so a syntax error is reported alone. Duplicates
    // do not make Parse return false: the rest of the file is still checked.
    std::vector<std::string> duplicates;
    // `open` is a stack with one key set for each object not yet closed, so the same key in a
    // parent, child or sibling object is no clash. Returning true keeps every value in the result.
    Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
      if (event == Json::parse_event_t::object_start) {
        open.emplace_back();
      } else if (event == Json::parse_event_t::object_end) {
        if (!open.empty()) open.pop_back();
      } else if (event == Json::parse_event_t::key && !open.empty() && parsed.is_string()) {
        if (!open.back().insert(parsed.get<std::string>()).second)
          duplicates.push_back(parsed.get<std::string>());
      }
      return true;
    };
    try {
      out = Json::parse(text, watch, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
      // "[json.exception.parse_error.101] parse error at line 3, column 14: syntax error ..."
      const std::string what = e.what();
      const std::string marker = "parse error at line ";
      const size_t at = what.find(marker);
      const size_t colon = at == std::string::npos ? at : what.find(": ", at);
      if (colon != std::string::npos)
        Fail(file_ + ": line " + what.substr(at + marker.size(), colon - at - marker.size()) +
             ": not valid JSON: " + what.substr(colon + 2));
      else
        Fail(file_ + ": not valid JSON: " + what);
      return false;
    }
    for (const std::string& k : duplicates)
      Fail(file_ + ": the key " + Quote(k) + " appears twice in one object");
    return true;
  }

  // `out` is written only on success, after the length and all three kinds have been checked; [1,
  // 2] is reported as "a list of 2".
  bool ReadVector(const Json& v, const std::string& where, Vector3& out) {
    if (v.is_array() && v.size() == 3 &&
        std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); })) {
      out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
      return true;
    }
    Fail(where + ": expected a list of 3 numbers, found " + Describe(v));
    return false;
  }

  // The name and template come first because the path depends on both, and every later message
  // needs the path. Children are read by recursion, each with its parent's path as prefix.
  void ReadObject(const Json& j, const std::string& parentPath, ObjectNode& node) {
    const std::string prefix = parentPath.empty() ? "" : parentPath + "/";
    std::vector<std::string> pending;  // errors found before the path is known

    // A bad name leaves node.name unset, so the path falls back on EffectiveName's other choices.
    // A '/' is refused because "Canvas/Panel" would then look like a Panel inside a Canvas.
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
        node.templatePath = "?";
      } else {
        node.templatePath = it->get<std::string>();
        ResolveTemplate(node, pending);
      }
    }
    // Must follow ResolveTemplate: an instance without a name takes that of its template's root,
    // known only once the template is loaded.
    node.path = prefix + node.EffectiveName();
    const std::string at = At(node.path);
    for (const std::string& p : pending)
      Fail(at + ": " + p);

    const bool instance = node.IsInstance();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const auto& allowed = instance ? kInstanceKeys : kObjectKeys;
      if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
      if (instance && it.key() == "children")
        Fail(at +
             ": a template instance takes no \"children\" (it may set name, tag, active, "
             "position, rotation, scale and add components)");
      else
        Fail(at + ": unknown key " + Quote(it.key()) + Hint(it.key(), allowed));
    }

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
    // Shared by the three reads below. Each assigns it only when ReadVector has just filled it, so
    // one member's numbers cannot end up in another.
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
          // A rejected component is left out, so later ones sit at a lower index in
          // node.components than in the file. Messages use the file's index.
          if (ReadComponent((*it)[i], at, i, c)) node.components.push_back(std::move(c));
        }
      }
    }
    // An instance's "children" were already reported among the keys above, so they are not read.
    if (auto it = j.find("children"); it != j.end() && !instance) {
      if (!it->is_array()) {
        Fail(at + ", \"children\": expected a list, found " + Describe(*it));
      } else {
        for (size_t i = 0; i < it->size(); ++i) {
          const Json& c = (*it)[i];
          if (!c.is_object()) {
            Fail(at + ", children[" + std::to_string(i) + "]: expected an object, found " +
                 Describe(c));
            continue;
          }
          node.children.emplace_back();
          ReadObject(c, node.path, node.children.back());
        }
      }
    }
  }

  // Loading goes through the resource cache, which calls LoadTemplateResource on a miss; that runs
  // another Parser, which may come back here for nested templates. On failure instanceOf is not
  // set and the reason goes to `pending`.
  void ResolveTemplate(ObjectNode& node, std::vector<std::string>& pending) {
    auto& reading = g_templatesBeingRead;
    // This check must come before TryLoad. The cache stores a template only after its loader
    // returns, so one still being read would be loaded again without end.
    if (auto it = std::find(reading.begin(), reading.end(), node.templatePath);
        it != reading.end()) {
      // The chain starts at the repeated template, not at the outermost: while C, A and B are
      // being read, a use of A in B gives "A -> B -> A".
      std::string chain;
      for (; it != reading.end(); ++it)
        chain += *it + " -> ";
      pending.push_back("template " + Quote(node.templatePath) + " includes itself (" + chain +
                        node.templatePath + ")");
      return;
    }
    std::string error;
    auto* t = dynamic_cast<Template*>(
        Resources::TryLoad(std::type_index(typeid(Template)), node.templatePath, error));
    if (!t) {
      pending.push_back(error);
      return;
    }
    node.instanceOf = t->document();
  }

  // Returns false when the component must be dropped. Unknown fields are reported and skipped but
  // still give true; known ones are stored as raw JSON, their values not checked here.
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
      // Only classes that content can create are offered, so a hint never names an abstract one.
      for (const ClassInfo* c : Registry::Get().All())
        if (c->factory) names.push_back(c->name);
      Fail(where + ": unknown component type " + Quote(out.type) + Hint(out.type, names));
      return false;
    }
    if (!out.cls->factory) {
      Fail(where + ": " + out.type + " cannot be created from content (it is an abstract class)");
      return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "type") continue;
      if (!out.cls->FindField(it.key())) {
        Fail(where + ": unknown field " + Quote(it.key()) + Hint(it.key(), FieldNames(out.cls)));
        continue;
      }
      out.fields.emplace_back(it.key(), it.value());
    }
    return true;
  }

  std::string file_;
  Errors& errors_;
  bool isTemplate_;
};

}  // namespace

// The object's own name wins, then that of the template's root, which may itself come from a
// nested template. If the template did not load, the last part of its path serves: "Animals/Deer"
// gives "Deer". The recursion ends because a template that includes itself fails to load.
std::string ObjectNode::EffectiveName() const {
  if (name) return *name;
  if (instanceOf && !instanceOf->roots.empty()) return instanceOf->roots[0].EffectiveName();
  if (IsInstance()) {
    size_t slash = templatePath.rfind('/');
    return slash == std::string::npos ? templatePath : templatePath.substr(slash + 1);
  }
  return "GameObject";
}

// Gives the value as well as the kind where it is short, so that a message can be matched to the
// text in the file.
std::string Describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("a bool (") + v.dump() + ")";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an int (" + v.dump() + ")";
    case Json::value_t::number_float:
      return "a float (" + v.dump() + ")";
    case Json::value_t::string: {
      std::string s = v.get<std::string>();
      if (s.empty()) return "an empty string";
      // Keeps a long text from swamping the message: the first 40 bytes, then dots.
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

// Returns nothing: success means that `errors` gained no lines. After a failure `out` may be
// partly filled.
void ParseScene(const std::string& text, const std::string& file, Document& out, Errors& errors) {
  Parser(file, errors, false).Read(text, out);
}

// The loader registered for Template. Any error in the file rejects the whole template; its
// details go to the log, while the file that uses it gets one line saying that it could not be
// loaded. The cache remembers the failure, so the details are not logged again for each instance.
std::unique_ptr<Resource> LoadTemplateResource(const std::string& file, const std::string& path) {
  const std::string shown = Resources::DisplayName(file);
  std::string text;
  if (!Resources::LoadTextFile(file, text)) {
    Debug::LogError(shown + ": cannot be read");
    return nullptr;
  }
  Errors errors;
  auto doc = std::make_shared<Document>();
  // The resource path is pushed, not the file name, because ResolveTemplate compares it with the
  // "template" values. The entry must stay for the whole Read and be removed after it, or later
  // uses of this template would look like cycles.
  g_templatesBeingRead.push_back(path);
  Parser(shown, errors, true).Read(text, *doc);
  g_templatesBeingRead.pop_back();
  if (!errors.empty()) {
    for (const std::string& line : errors.lines)
      Debug::LogError(line);
    return nullptr;
  }
  return std::make_unique<Template>(std::move(doc));
}

}  // namespace platform::scene_detail
