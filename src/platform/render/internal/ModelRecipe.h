// The recipe of a procedural model, as content writes it in
// assets/resources/Models/<Name>.json. Two kinds:
//
// An animal: the shared four-legged build, sized and coloured per kind, with the features
// that tell the kinds apart (every length in world units, angles in degrees):
//
//   { "animal": {
//       "body": { "length": 1.1, "height": 0.5, "width": 0.38 },
//       "legs": { "length": 0.78, "radius": 0.05, "splayed": false, "bigHind": false,
//                 "thigh": 0.12, "straight": false, "paws": false },
//       "neck": { "length": 0.45, "rise": 55, "radius": 0.1 },
//       "head": { "length": 0.38, "height": 0.22, "width": 0.2, "ears": "pointed",
//                 "earSize": 0.1, "muzzle": "long" },
//       "tail": { "length": 0.16, "radius": 0.06, "droop": -20, "style": "puff",
//                 "tip": 0.45, "curl": 0 },
//       "trunk": { "length": 1.4, "radius": 0.16, "curl": 40 },
//       "colours": { "coat": "#9A6B3F", "legs": "#6E4B2C", "muzzle": "#B8885A",
//                    "accent": "#E8DCC0", "feet": "#2B2622", "eyes": "#111111" },
//       "features": ["antlers"] },
//     "parts": [ ... ] }
//
//   ears: "none", "round", "pointed", "long", "flap" (an elephant's, hanging at the sides of
//   the head); "earSize" is an ear's height (by default the style's own, from the head's
//   size). muzzle: "long" (a tapering snout), "short" (a cat's: whisker pads under the
//   nose, a chin), "flat" (a crocodile's long flat jaws). tail style: "plain", "tuft",
//   "puff"; a plain or tufted tail narrows to "tip" times its radius at the end (0 to 1)
//   and bends up by "curl" degrees from root to tip (0 to 180), in four segments.
//   Hind legs bend at the knee and hock unless "straight" (pillars, as an elephant's);
//   the feet are hooves unless "paws" (round, as a cat's).
//   "thigh" is the radius of the muscle where each leg meets the body: shoulders and
//   haunches (none when left out). "trunk" sizes an elephant's trunk (it implies the
//   feature): its length, its radius at the root and how far its end curls forward
//   (degrees, -90 to 180).
//   features: "antlers", "curvedHorns", "noseHorns", "trunk", "beard", "mane", "stripes",
//   "scutes", "spots". "legs" is the ground-to-body-middle length.
//
// A prop: a coat colour and a list of parts, each a shape in model space, and optionally
// "hideBelowPixels": the radius on the screen (pixels, 1 to 200; 1 unless given) below which
// the prop is not drawn, for small plants that would only speckle the distance:
//
//   { "coat": "#2F5A3A", "hideBelowPixels": 6, "parts": [
//       { "shape": "frustum", "from": [0, 0, 0], "to": [0, 1.2, 0], "radius": [0.2, 0.13],
//         "sides": 6, "caps": true, "colour": "#5B4030" },
//       { "shape": "ellipsoid", "centre": [0, 1, 0], "radii": [1, 0.5, 1], "slices": 8,
//         "stacks": 4, "turn": [0, 30, 0], "colour": "coat" },
//       { "shape": "rock", "centre": [...], "radii": [...], "roughness": 0.2, "seed": 3 },
//       { "shape": "box", "centre": [...], "size": [...], "turn": [...] },
//       { "shape": "disc", "centre": [...], "radius": 1.5, "sides": 16 },
//       { "shape": "triangle", "corners": [[...], [...], [...]], "inside": [...] },
//       { "shape": "quad", "corners": [[...], [...], [...], [...]], "inside": [...] } ] }
//
// "colour": "coat" paints a part in the coat colour, which a ModelRenderer's colour may
// replace; any other colour stays. An animal's extra parts name the bone they move with
// ("bone": "Head"; the bones are Body, Neck, Head, Tail, LegFL, LegFR, LegBL, LegBR) and sit
// where the animal's build puts that bone at rest.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct ModelPart {
  enum class Shape { Frustum, Ellipsoid, Rock, Box, Disc, Triangle, Quad };
  Shape shape = Shape::Box;
  Vector3 a, b;          // frustum: from, to; others: centre (a) and radii or size (b)
  Vector3 corners[4];    // triangle, quad
  Vector3 inside;        // triangle, quad: a point their fronts face away from
  Vector3 turn;          // ellipsoid, box: Euler angles, degrees
  float r0 = 0, r1 = 0;  // frustum radii; disc radius (r0); rock roughness (r0)
  int sides = 6;         // frustum, disc; ellipsoid slices
  int stacks = 4;        // ellipsoid
  unsigned seed = 1;     // rock
  bool caps = true;      // frustum
  bool coat = false;     // painted in the coat colour
  Colour colour = Colour::white();
  std::string bone;  // animals' extra parts: the bone it moves with ("" = Body)
};

struct AnimalRecipe {
  enum class Ears { None, Round, Pointed, Long, Flap };
  enum class Muzzle { Long, Short, Flat };
  enum class Tail { Plain, Tuft, Puff };
  float length = 1, bodyH = 0.5f, bodyW = 0.4f;
  float legLen = 0.6f, legR = 0.06f;
  float thighR = 0;  // shoulders and haunches; 0: none
  bool splayedLegs = false, bigHindLegs = false, straightLegs = false, paws = false;
  float neckLen = 0.3f, neckUp = 30, neckR = 0.1f;
  float headLen = 0.35f, headH = 0.22f, headW = 0.2f;
  Ears ears = Ears::Pointed;
  float earSize = 0;  // an ear's height; 0: the style's own
  Muzzle muzzleShape = Muzzle::Long;
  float tailLen = 0.3f, tailR = 0.05f, tailDroop = 30;
  float tailTip = 0.45f;  // the tip's radius over the root's
  float tailCurl = 0;     // degrees the tail bends up from root to tip
  Tail tail = Tail::Plain;
  float trunkLen = 0, trunkR = 0, trunkCurl = 30;  // 0 length or radius: from the head
  Colour coat, legs, muzzle, accent;
  Colour feet{0.169f, 0.149f, 0.133f, 1};  // #2B2622: hooves, paws and pads
  Colour eyes{0.067f, 0.067f, 0.067f, 1};  // #111111
  bool antlers = false, curvedHorns = false, noseHorns = false, trunk = false, beard = false,
       mane = false, stripes = false, scutes = false, spots = false;
};

struct ModelRecipe {
  bool animal = false;
  AnimalRecipe build;             // when animal
  Colour coat = Colour::white();  // a prop's coat (an animal's is build.coat)
  float hideBelowPixels = 1;      // a prop's smallest radius on the screen to be drawn
  std::vector<ModelPart> parts;   // a prop's shapes, or an animal's extra parts
};

// Reads Models/<name>.json; false with one located error line in `error`.
bool ReadModelRecipe(const std::string& name, ModelRecipe& out, std::string& error);
// The same from text (`where` names it in errors).
bool ParseModelRecipe(const std::string& text, const std::string& where, ModelRecipe& out,
                      std::string& error);

}  // namespace platform
