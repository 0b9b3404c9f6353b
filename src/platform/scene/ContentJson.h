// Reading the engine's JSON content files (animator controllers, animation clips, the look's
// skies, palettes and model recipes) with errors that say where:
// "Anim/Deer: states[1].length: expected a number, found a string".
// For the engine's .cpp files and internal headers; game folders never include it.
#pragma once

#include <nlohmann/json.hpp>  // the content files' JSON

#include <climits>
#include <cmath>
#include <initializer_list>
#include <string>

namespace platform::content_json {

using nlohmann::json;

// The first error met while reading one file.
struct Reader {
  std::string where;  // the file or resource path
  std::string error;

  bool Fail(const std::string& at, const std::string& message) {
    if (error.empty()) error = where + (at.empty() ? "" : ": " + at) + ": " + message;
    return false;
  }

  static std::string KindOf(const json& v) {
    switch (v.type()) {
      case json::value_t::null:
        return "null";
      case json::value_t::boolean:
        return "a bool";
      case json::value_t::number_integer:
      case json::value_t::number_unsigned:
      case json::value_t::number_float:
        return "a number";
      case json::value_t::string:
        return "a string";
      case json::value_t::array:
        return "a list";
      case json::value_t::object:
        return "an object";
      default:
        return "something else";
    }
  }

  // Parses the text (comments allowed).
  bool Parse(const std::string& text, json& out) {
    try {
      out = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
      // A syntax error, or a number too large for a double (1e400).
      return Fail("", std::string("not valid JSON (") + e.what() + ")");
    }
    if (!out.is_object()) return Fail("", "expected an object at the top, found " + KindOf(out));
    return true;
  }

  // Every key of `obj` is one of `allowed` (a misspelt key is an error, not a silent default).
  bool OnlyKeys(const json& obj, std::initializer_list<const char*> allowed,
                const std::string& at) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool ok = false;
      for (const char* a : allowed)
        ok = ok || it.key() == a;
      if (!ok) return Fail(at, "unknown key '" + it.key() + "'");
    }
    return true;
  }

  bool Object(const json& v, const std::string& at) {
    return v.is_object() || Fail(at, "expected an object, found " + KindOf(v));
  }
  bool List(const json& v, const std::string& at) {
    return v.is_array() || Fail(at, "expected a list, found " + KindOf(v));
  }

  // Optional members: absent leaves `out` alone; a member of the wrong kind is an error.
  bool String(const json& obj, const char* key, std::string& out, const std::string& at,
              bool required = false) {
    auto it = obj.find(key);
    if (it == obj.end()) return !required || Fail(at, std::string("'") + key + "' is missing");
    if (!it->is_string()) return Fail(Join(at, key), "expected a string, found " + KindOf(*it));
    out = it->get<std::string>();
    return true;
  }
  bool Number(const json& obj, const char* key, float& out, const std::string& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number()) return Fail(Join(at, key), "expected a number, found " + KindOf(*it));
    return ToFloat(*it, out, Join(at, key));
  }
  bool Integer(const json& obj, const char* key, int& out, const std::string& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    return ToInt(*it, out, Join(at, key));
  }
  bool ToFloat(const json& v, float& out, const std::string& at) {
    if (!v.is_number()) return Fail(at, "expected a number, found " + KindOf(v));
    const double d = v.get<double>();
    if (!std::isfinite(static_cast<float>(d))) return Fail(at, "the number is out of range");
    out = static_cast<float>(d);
    return true;
  }
  bool ToInt(const json& v, int& out, const std::string& at) {
    if (!v.is_number_integer()) return Fail(at, "expected a whole number, found " + KindOf(v));
    if (v.is_number_unsigned()
            ? v.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)
            : v.get<long long>() < INT_MIN || v.get<long long>() > INT_MAX)
      return Fail(at, "the number is out of range");
    out = static_cast<int>(v.get<long long>());
    return true;
  }
  bool Bool(const json& obj, const char* key, bool& out, const std::string& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean())
      return Fail(Join(at, key), "expected true or false, found " + KindOf(*it));
    out = it->get<bool>();
    return true;
  }

  static std::string Join(const std::string& at, const std::string& key) {
    return at.empty() ? key : at + "." + key;
  }
  static std::string Index(const std::string& at, size_t i) {
    return at + "[" + std::to_string(i) + "]";
  }
};

}  // namespace platform::content_json
