// The game's models as low-poly meshes, built from the recipes in
// assets/resources/Models/<Name>.json (internal/ModelRecipe.h): the animals (each kind with its own
// proportions, colours and features) and the props of the two environments; plus the plain
// shapes "Box", "Sphere", "Cylinder" and "Plane". A model is found by its name ("Deer",
// "TreePine" ...), built on first use and kept for the run.
//
// Model space: world units, +z forward (where an animal looks), +y up, the origin on the
// ground under the middle of the model.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshBuilder.h"

namespace platform {

// A part of a model that a pose turns about its pivot (model space, at rest).
struct ModelBone {
  std::string name;
  int parent = -1;  // -1 for the root
  Vector3 pivot;
};

// The bones a pose knows by role; -1 where the model has none.
struct AnimalRig {
  int body = -1, neck = -1, head = -1, tail = -1;
  int legs[4] = {-1, -1, -1, -1};  // front left, front right, back left, back right
  float hipHeight = 0;             // height of the legs' pivots above the ground
  float bodyRadius = 0;            // half the body's width: how high it lies on its side
  float bellyHeight = 0;           // the underside of the body above the ground, standing
  float neckUp = 0;                // the neck's rise above the horizontal at rest, degrees
  float length = 0;                // nose to rump
  // How far the model reaches forward (snout, trunk) and back (tail) at rest, model z.
  float frontZ = 0, backZ = 0;
  float stride = 1;  // legs' swing frequency factor: small animals step faster
  // Points that must stay above the ground in any pose (model space at rest, with the bone
  // they move with): the snout, the tail's tip, the feet and the underside of the body.
  struct Contact {
    int bone;
    Vector3 point;
  };
  Contact snout{0, {}}, tailTip{0, {}};
  std::vector<Contact> support;  // feet and body
};

struct ModelData {
  std::string name;
  bool animal = false;
  std::vector<MeshVertex> vertices;
  // The same model with about half the segments in its round parts, for where it is so
  // small on the screen that the difference is below a pixel (see ModelLibrary::DetailFor).
  std::vector<MeshVertex> coarse;
  std::vector<ModelBone> bones;  // bone 0 is the root; a static model has only that
  AnimalRig rig;
  Vector3 boundsMin, boundsMax;
  Colour coat;  // the colour its tinted faces have unless a renderer overrides it
  // Below this radius on the screen (pixels) it is not drawn (the recipe's
  // "hideBelowPixels"; ModelLibrary::kHiddenBelowPixels unless it says more).
  float hideBelowPixels = 1;
};

// How much of a model to draw at its size on the screen.
enum class ModelDetail { Full, Coarse, Hidden };

class ModelLibrary {
 public:
  // Below this radius on the screen (pixels) the coarse mesh differs from the full one by
  // less than a pixel: its round parts, with about half their segments (never fewer than 5
  // around a limb or 6 around a body), move the outline by about a tenth of the model's
  // radius at most.
  static constexpr float kCoarseBelowPixels = 8;
  // Below this radius (pixels: under two across) a model is not drawn at all.
  static constexpr float kHiddenBelowPixels = 1;
  // The detail for a model of bounding radius `radius` (world units) at `distance` (world
  // units) from a camera that shows `pixelsPerUnit` pixels for a world unit at distance 1.
  static ModelDetail DetailFor(float radius, float distance, float pixelsPerUnit,
                               float hideBelowPixels = kHiddenBelowPixels);
  // The model of that name, or null for a name without a recipe (or with a broken one: its
  // error is logged once).
  static const ModelData* Find(std::string_view name);
  // Every model name (the recipes in the Models folder and the plain shapes), animals first.
  static const std::vector<std::string>& Names();
  // The most bones any model has (the renderer's shader holds this many matrices).
  static constexpr int kMaxBones = 16;
};

}  // namespace platform
