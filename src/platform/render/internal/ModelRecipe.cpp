// Reading model recipes.
#include "platform/render/internal/ModelRecipe.h"

#include <initializer_list>
#include <utility>

#include "platform/render/internal/LookFile.h"
#include "platform/scene/Resources.h"

namespace platform {
namespace {

using content_json::Reader;
using look_file::json;

// A text member that must be one of `names`; its index in `out`.
template <class E>
bool Choice(Reader& r, const json& obj, const char* key,
            std::initializer_list<std::pair<const char*, E>> names, E& out, const std::string& at) {
  std::string text;
  if (!r.String(obj, key, text, at)) return false;
  // An absent key keeps the default already in `out`: an animal without "muzzle" stays
  // Muzzle::Long. Without this test the empty `text` would be looked up among the names and
  // refused.
  if (obj.find(key) == obj.end()) return true;
  std::string all;
  for (const auto& [name, value] : names) {
    if (text == name) {
      out = value;
      return true;
    }
    // The list grows only while nothing matches, so by the time the error below is reached it
    // holds each allowed name, as in "long", "short", "flat".
    all += std::string(all.empty() ? "" : ", ") + "\"" + name + "\"";
  }
  return r.Fail(r.Join(at, key), "\"" + text + "\" is not one of " + all);
}

// An optional number that must lie in lo..hi (`unit` names what it counts in errors).
bool NumberIn(Reader& r, const json& obj, const char* key, float& out, const std::string& at,
              float lo, float hi, const char* unit = "") {
  if (!r.Number(obj, key, out, at)) return false;
  // The range applies only to a number that was written. A default may lie outside it: thighR
  // starts at 0 (no thighs), yet an explicit "thigh": 0 fails against the lower bound 0.001.
  if (obj.find(key) == obj.end() || (out >= lo && out <= hi)) return true;
  auto text = [](float v) {
    std::string t = std::to_string(v);
    // std::to_string writes six decimals, so 0.001 arrives as "0.001000" and is cut to "0.001".
    // For 10 the trimming of "10.000000" stops at the point, which keeps the whole part's own
    // zero; the next line then drops the point.
    t.erase(t.find_last_not_of('0') + 1);
    if (t.back() == '.') t.pop_back();
    return t;
  };
  return r.Fail(r.Join(at, key), "must be " + text(lo) + " to " + text(hi) + unit);
}

// Puts the arguments in the order of the Reader's own calls and returns the same kind of bool, so
// colours can be chained with && like the numbers.
bool ColourField(Reader& r, const json& obj, const char* key, Colour& out, const std::string& at,
                 bool required = false) {
  return look_file::ColourMember(r, obj, key, out, at, required);
}

// What every part has: its shape, its colour ("coat" or a fixed colour) and its bone.
bool ReadPartLook(Reader& r, const json& p, const std::string& at, ModelPart& out) {
  using Shape = ModelPart::Shape;
  if (!Choice<Shape>(r, p, "shape",
                     {{"frustum", Shape::Frustum},
                      {"ellipsoid", Shape::Ellipsoid},
                      {"rock", Shape::Rock},
                      {"box", Shape::Box},
                      {"disc", Shape::Disc},
                      {"triangle", Shape::Triangle},
                      {"quad", Shape::Quad}},
                     out.shape, at))
    return false;
  // Choice accepts an absent key, so the shape has to be demanded here; otherwise such a part
  // would go on as ModelPart's default, a box.
  if (p.find("shape") == p.end()) return r.Fail(at, "'shape' is missing");
  // The colour: "coat", or a fixed colour.
  auto colour = p.find("colour");
  if (colour == p.end()) return r.Fail(at, "'colour' is missing");
  if (colour->is_string() && colour->get<std::string>() == "coat")
    out.coat = true;
  else if (!look_file::ToColour(r, *colour, out.colour, r.Join(at, "colour")))
    return false;
  // The bone's name is only stored here. ReadRecipe checks it once all parts are read, since
  // whether a bone is allowed depends on the recipe's kind.
  return r.String(p, "bone", out.bone, at);
}

// The members that belong to the part's shape, and only those.
bool ReadShapeFields(Reader& r, const json& p, const std::string& at, ModelPart& out) {
  using Shape = ModelPart::Shape;
  const auto vec = [&](const char* key, Vector3& v) {
    return look_file::Vector(r, p, key, v, at, true);
  };
  const auto corners = [&](size_t n) {
    auto it = p.find("corners");
    // The count must match exactly, because the loop below writes straight into the four places of
    // ModelPart::corners. A triangle fills three and leaves the last as it was.
    if (it == p.end() || !it->is_array() || it->size() != n)
      return r.Fail(r.Join(at, "corners"),
                    "expected a list of " + std::to_string(n) + " points [x, y, z]");
    for (size_t i = 0; i < n; ++i)
      if (!look_file::ToVector(r, (*it)[i], out.corners[i], r.Index(r.Join(at, "corners"), i)))
        return false;
    return vec("inside", out.inside);
  };
  bool ok = true;
  // Each case checks the whole part object, so its key list repeats shape, colour and bone, which
  // ReadPartLook has already read. A new member needs both an entry in its shape's list and a read
  // into ModelPart.
  switch (out.shape) {
    case Shape::Frustum: {
      ok =
          r.OnlyKeys(p, {"shape", "colour", "bone", "from", "to", "radius", "sides", "caps"}, at) &&
          vec("from", out.a) && vec("to", out.b) && r.Integer(p, "sides", out.sides, at) &&
          r.Bool(p, "caps", out.caps, at);
      auto radius = p.find("radius");
      // Testing `ok` first keeps an earlier failure from being followed by a second one about the
      // radius. The size test makes the two index reads below valid.
      if (ok && (radius == p.end() || !radius->is_array() || radius->size() != 2))
        ok = r.Fail(r.Join(at, "radius"), "expected two numbers [start, end]");
      if (ok)
        ok = r.ToFloat((*radius)[0], out.r0, r.Join(at, "radius")) &&
             r.ToFloat((*radius)[1], out.r1, r.Join(at, "radius"));
      break;
    }
    case Shape::Ellipsoid:
      // Slices are stored in `sides`, the field frustums and discs also use, so one range check in
      // ReadPart covers all three shapes.
      ok = r.OnlyKeys(p, {"shape", "colour", "bone", "centre", "radii", "slices", "stacks", "turn"},
                      at) &&
           vec("centre", out.a) && vec("radii", out.b) && r.Integer(p, "slices", out.sides, at) &&
           r.Integer(p, "stacks", out.stacks, at) && look_file::Vector(r, p, "turn", out.turn, at);
      break;
    case Shape::Rock: {
      // Read through a signed local because ModelPart keeps the seed unsigned. The 1 repeats
      // ModelPart's default, so a rock without "seed" still gets 1; a negative seed wraps round to
      // a large unsigned value.
      int seed = 1;
      ok = r.OnlyKeys(p, {"shape", "colour", "bone", "centre", "radii", "roughness", "seed"}, at) &&
           vec("centre", out.a) && vec("radii", out.b) && r.Number(p, "roughness", out.r0, at) &&
           r.Integer(p, "seed", seed, at);
      out.seed = static_cast<unsigned>(seed);
      break;
    }
    case Shape::Box:
      ok = r.OnlyKeys(p, {"shape", "colour", "bone", "centre", "size", "turn"}, at) &&
           vec("centre", out.a) && vec("size", out.b) &&
           look_file::Vector(r, p, "turn", out.turn, at);
      break;
    case Shape::Disc:
      // A disc keeps its radius in r0, the same field that holds a rock's roughness and a
      // frustum's first radius, so r0 means something only together with `shape`.
      ok = r.OnlyKeys(p, {"shape", "colour", "bone", "centre", "radius", "sides"}, at) &&
           vec("centre", out.a) && r.Number(p, "radius", out.r0, at) &&
           r.Integer(p, "sides", out.sides, at);
      break;
    case Shape::Triangle:
      ok = r.OnlyKeys(p, {"shape", "colour", "bone", "corners", "inside"}, at) && corners(3);
      break;
    case Shape::Quad:
      ok = r.OnlyKeys(p, {"shape", "colour", "bone", "corners", "inside"}, at) && corners(4);
      break;
  }
  return ok;
}

// The look must be read before the shape's fields, because ReadShapeFields picks its case from the
// `shape` that ReadPartLook has just set.
bool ReadPart(Reader& r, const json& p, const std::string& at, ModelPart& out) {
  if (!r.Object(p, at) || !ReadPartLook(r, p, at, out) || !ReadShapeFields(r, p, at, out))
    return false;
  // These checks run for shapes that have no such members too. That is harmless while ModelPart's
  // defaults, 6 sides and 4 stacks, lie inside the ranges; a changed default must stay inside
  // them.
  if (out.sides < 3 || out.sides > 64) return r.Fail(at, "'sides' (or 'slices') must be 3 to 64");
  if (out.stacks < 2 || out.stacks > 32) return r.Fail(at, "'stacks' must be 2 to 32");
  return true;
}

bool ReadParts(Reader& r, const json& doc, ModelRecipe& out) {
  auto parts = doc.find("parts");
  // Only an animal gets here without parts, as ReadRecipe has already refused a prop that lacks
  // them.
  if (parts == doc.end()) return true;
  if (!r.List(*parts, "parts")) return false;
  for (size_t i = 0; i < parts->size(); ++i) {
    // A fresh part for each entry, so nothing set by one shape, such as its turn or bone, carries
    // over to the next.
    ModelPart part;
    if (!ReadPart(r, (*parts)[i], r.Index("parts", i), part)) return false;
    out.parts.push_back(part);
  }
  return true;
}

// The animal's member `key`, an object holding only `keys`; null (with the error told) when
// it is missing or not so.
const json* AnimalMember(Reader& r, const json& a, const char* key,
                         std::initializer_list<const char*> keys) {
  const std::string at = "animal";
  auto it = a.find(key);
  if (it == a.end()) {
    r.Fail(at, std::string("'") + key + "' is missing");
    return nullptr;
  }
  if (!r.Object(*it, r.Join(at, key)) || !r.OnlyKeys(*it, keys, r.Join(at, key))) return nullptr;
  // The pointer leads into the caller's document, so it is good only as long as that document
  // lives and is not changed.
  return &*it;
}

// The sizes of the body, legs and neck.
bool ReadTrunk(Reader& r, const json& a, AnimalRecipe& s) {
  const json* body = AnimalMember(r, a, "body", {"length", "height", "width"});
  // The section itself is required, but a size left out of it keeps AnimalRecipe's default: a body
  // without "length" is 1 long. The && and || chains stop at the first fault, which leaves one
  // error to report.
  if (!body || !r.Number(*body, "length", s.length, "animal.body") ||
      !r.Number(*body, "height", s.bodyH, "animal.body") ||
      !r.Number(*body, "width", s.bodyW, "animal.body"))
    return false;
  const json* legs = AnimalMember(
      r, a, "legs", {"length", "radius", "splayed", "bigHind", "thigh", "straight", "paws"});
  if (!legs || !r.Number(*legs, "length", s.legLen, "animal.legs") ||
      !r.Number(*legs, "radius", s.legR, "animal.legs") ||
      !NumberIn(r, *legs, "thigh", s.thighR, "animal.legs", 0.001f, 10) ||
      !r.Bool(*legs, "splayed", s.splayedLegs, "animal.legs") ||
      !r.Bool(*legs, "bigHind", s.bigHindLegs, "animal.legs") ||
      !r.Bool(*legs, "straight", s.straightLegs, "animal.legs") ||
      !r.Bool(*legs, "paws", s.paws, "animal.legs"))
    return false;
  const json* neck = AnimalMember(r, a, "neck", {"length", "rise", "radius"});
  return neck && r.Number(*neck, "length", s.neckLen, "animal.neck") &&
         r.Number(*neck, "rise", s.neckUp, "animal.neck") &&
         r.Number(*neck, "radius", s.neckR, "animal.neck");
}

// The head with its ears, and the tail.
bool ReadEnds(Reader& r, const json& a, AnimalRecipe& s) {
  using Ears = AnimalRecipe::Ears;
  using Tail = AnimalRecipe::Tail;
  using Muzzle = AnimalRecipe::Muzzle;
  const json* head =
      AnimalMember(r, a, "head", {"length", "height", "width", "ears", "earSize", "muzzle"});
  if (!head || !r.Number(*head, "length", s.headLen, "animal.head") ||
      !r.Number(*head, "height", s.headH, "animal.head") ||
      !r.Number(*head, "width", s.headW, "animal.head") ||
      !Choice<Ears>(r, *head, "ears",
                    {{"none", Ears::None},
                     {"round", Ears::Round},
                     {"pointed", Ears::Pointed},
                     {"long", Ears::Long},
                     {"flap", Ears::Flap}},
                    s.ears, "animal.head") ||
      !NumberIn(r, *head, "earSize", s.earSize, "animal.head", 0.001f, 10) ||
      !Choice<Muzzle>(r, *head, "muzzle",
                      {{"long", Muzzle::Long}, {"short", Muzzle::Short}, {"flat", Muzzle::Flat}},
                      s.muzzleShape, "animal.head"))
    return false;
  const json* tail =
      AnimalMember(r, a, "tail", {"length", "radius", "droop", "style", "tip", "curl"});
  if (!tail || !r.Number(*tail, "length", s.tailLen, "animal.tail") ||
      !r.Number(*tail, "radius", s.tailR, "animal.tail") ||
      !r.Number(*tail, "droop", s.tailDroop, "animal.tail") ||
      !Choice<Tail>(r, *tail, "style",
                    {{"plain", Tail::Plain}, {"tuft", Tail::Tuft}, {"puff", Tail::Puff}}, s.tail,
                    "animal.tail") ||
      !NumberIn(r, *tail, "tip", s.tailTip, "animal.tail", 0, 1) ||
      !NumberIn(r, *tail, "curl", s.tailCurl, "animal.tail", 0, 180, " degrees"))
    return false;
  // The trunk's sizes, when given, make the animal a trunk.
  if (a.find("trunk") == a.end()) return true;
  // A size left out stays 0, which AnimalRecipe takes as "from the head", so a trunk giving only
  // "curl": 40 is valid. A size that is written must be at least 0.001.
  const json* trunk = AnimalMember(r, a, "trunk", {"length", "radius", "curl"});
  s.trunk = true;
  return trunk && NumberIn(r, *trunk, "length", s.trunkLen, "animal.trunk", 0.001f, 10) &&
         NumberIn(r, *trunk, "radius", s.trunkR, "animal.trunk", 0.001f, 10) &&
         NumberIn(r, *trunk, "curl", s.trunkCurl, "animal.trunk", -90, 180, " degrees");
}

bool ReadAnimalColours(Reader& r, const json& a, AnimalRecipe& s) {
  const json* colours =
      AnimalMember(r, a, "colours", {"coat", "legs", "muzzle", "accent", "feet", "eyes"});
  const std::string ca = "animal.colours";
  // The first four colours must be given. Feet and eyes may be left out and then keep the dark
  // defaults set in AnimalRecipe.
  return colours && ColourField(r, *colours, "coat", s.coat, ca, true) &&
         ColourField(r, *colours, "legs", s.legs, ca, true) &&
         ColourField(r, *colours, "muzzle", s.muzzle, ca, true) &&
         ColourField(r, *colours, "accent", s.accent, ca, true) &&
         ColourField(r, *colours, "feet", s.feet, ca) &&
         ColourField(r, *colours, "eyes", s.eyes, ca);
}

// The optional list of feature names (antlers, mane ...), each switching its flag on.
bool ReadFeatures(Reader& r, const json& a, AnimalRecipe& s) {
  auto features = a.find("features");
  if (features == a.end()) return true;
  if (!r.List(*features, "animal.features")) return false;
  // Ties each name to the address of its flag in `s`, so a new feature needs a bool in
  // AnimalRecipe and a row here. Flags are only ever switched on: a repeated name changes nothing,
  // and a list without "trunk" does not undo the one ReadEnds set.
  const std::pair<const char*, bool*> known[] = {
      {"antlers", &s.antlers},     {"curvedHorns", &s.curvedHorns},
      {"noseHorns", &s.noseHorns}, {"trunk", &s.trunk},
      {"beard", &s.beard},         {"mane", &s.mane},
      {"stripes", &s.stripes},     {"scutes", &s.scutes},
      {"spots", &s.spots}};
  for (size_t i = 0; i < features->size(); ++i) {
    const json& f = (*features)[i];
    const std::string fat = r.Index("animal.features", i);
    // Checked before the text is taken out below, since the JSON library throws when a value of
    // another type is asked for as a string.
    if (!f.is_string()) return r.Fail(fat, "expected a string, found " + r.KindOf(f));
    bool found = false;
    for (const auto& [name, flag] : known)
      if (f.get<std::string>() == name) *flag = found = true;
    if (!found) return r.Fail(fat, "unknown feature \"" + f.get<std::string>() + "\"");
  }
  return true;
}

// Reads the sections in a fixed order and stops at the first that fails, so `s` may be partly
// filled when this returns false.
bool ReadAnimal(Reader& r, const json& a, AnimalRecipe& s) {
  const std::string at = "animal";
  if (!r.Object(a, at) ||
      !r.OnlyKeys(a, {"body", "legs", "neck", "head", "tail", "trunk", "colours", "features"}, at))
    return false;
  // Each body part is an object of its own; all of them are required.
  if (!ReadTrunk(r, a, s) || !ReadEnds(r, a, s) || !ReadAnimalColours(r, a, s)) return false;
  // Runs after the sections are read, so it sees the final values, defaults included. Thigh, ear
  // and trunk sizes are not in the list because 0 has a meaning of its own for them.
  for (float v : {s.length, s.bodyH, s.bodyW, s.legLen, s.legR, s.neckR, s.headLen, s.headH,
                  s.headW, s.tailR})
    if (v <= 0) return r.Fail(at, "every size must be above 0");
  return ReadFeatures(r, a, s);
}

// The presence of "animal" alone decides the kind, and each kind refuses or requires members
// accordingly. Values are written over what `out` already holds and parts are appended, so callers
// should pass a fresh ModelRecipe: a reused one would keep its old parts and any value the new
// recipe leaves out.
bool ReadRecipe(Reader& r, const json& doc, ModelRecipe& out) {
  if (!r.OnlyKeys(doc, {"animal", "coat", "hideBelowPixels", "parts"}, "")) return false;
  auto animal = doc.find("animal");
  out.animal = animal != doc.end();
  if (out.animal) {
    if (doc.find("coat") != doc.end())
      return r.Fail("coat", "an animal's coat is in animal.colours");
    if (doc.find("hideBelowPixels") != doc.end())
      return r.Fail("hideBelowPixels", "only a prop is hidden by its size on the screen");
    if (!ReadAnimal(r, *animal, out.build)) return false;
    // Copied up so that `coat` on the recipe holds the coat colour for both kinds.
    out.coat = out.build.coat;
  } else {
    if (!ColourField(r, doc, "coat", out.coat, "", true)) return false;
    if (doc.find("parts") == doc.end()) return r.Fail("", "'parts' is missing");
    if (!r.Number(doc, "hideBelowPixels", out.hideBelowPixels, "")) return false;
    // Checks the default as well, which passes because it is 1, the lowest value allowed. Written
    // as a negated range so that a value that fails both comparisons would be refused too.
    if (!(out.hideBelowPixels >= 1 && out.hideBelowPixels <= 200))
      return r.Fail("hideBelowPixels", "expected a radius in pixels from 1 to 200");
  }
  if (!ReadParts(r, doc, out)) return false;
  // Names are compared exactly, capitals included: "Head" is accepted and "head" is not.
  static const char* const kBones[] = {"Body",  "Neck",  "Head",  "Tail",
                                       "LegFL", "LegFR", "LegBL", "LegBR"};
  for (size_t i = 0; i < out.parts.size(); ++i) {
    const std::string& bone = out.parts[i].bone;
    // No bone is valid for both kinds; for an animal's part it means Body.
    if (bone.empty()) continue;
    bool known = false;
    for (const char* b : kBones)
      known = known || bone == b;
    // A prop's part fails on any bone, even one in the list above, and the message depends on the
    // kind so that it names the real cause.
    if (!out.animal || !known)
      return r.Fail(r.Join(r.Index("parts", i), "bone"), out.animal
                                                             ? "no bone named \"" + bone + "\""
                                                             : std::string("a prop has no bones"));
  }
  return true;
}

}  // namespace

// `error` is written only on failure, and `out` may then be partly filled, so it should be used
// only when this returns true.
bool ParseModelRecipe(const std::string& text, const std::string& where, ModelRecipe& out,
                      std::string& error) {
  Reader r;
  r.where = where;
  json doc;
  if (r.Parse(text, doc) && ReadRecipe(r, doc, out)) return true;
  error = r.error;
  return false;
}

bool ReadModelRecipe(const std::string& name, ModelRecipe& out, std::string& error) {
  Reader r;
  json doc;
  // File and text recipes both end in ReadRecipe, so the same rules hold for each; only the way
  // the document is loaded differs. If loading fails, ReadRecipe is not run and the reader's error
  // is passed on.
  if (look_file::Read("Models/" + name, r, doc) && ReadRecipe(r, doc, out)) return true;
  error = r.error;
  return false;
}

}  // namespace platform
