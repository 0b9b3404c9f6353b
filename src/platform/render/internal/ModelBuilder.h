// Turns a model recipe (ModelRecipe.h) into its mesh: an animal part by part (body and its
// markings, legs, neck, head, ears, horns and the like, tail, then the rig the poses turn),
// a prop shape by shape.
#pragma once

#include <memory>
#include <string>

#include "platform/render/ModelLibrary.h"
#include "platform/render/internal/ModelRecipe.h"

namespace platform {

// `detail` below 1 gives round parts fewer segments (the coarse copy, MeshBuilder::detail).
std::unique_ptr<ModelData> BuildModel(const std::string& name, const ModelRecipe& recipe,
                                      float detail);

}  // namespace platform
