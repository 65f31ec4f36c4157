//===- model.h - The process-wide civil model and its hooks -------------------===//
//
// The civil model is one engine Model shared by the whole process: built on
// first use from the built-in data, with the compute hook (the native
// dispatcher) attached, and read-only from then on. Any thread may make the
// first use; the others wait for it.
//
#pragma once

#include <string_view>

#include "zu/engine/model.h"

namespace zu::civil {

// Makes sure the civil model is loaded. A load failure of the built-in data
// is a broken build and stops the program with a panic; a later call tries
// again.
void load_civil_model();

// The shared civil model, loaded first when needed. A plain function without
// arguments, so it can be passed on as a model provider.
const Model& civil_model();

// Loads a model from `text` and attaches the civil hooks. A load failure
// panics with "the bundled model data is valid: " and the loader's message
// in quotes. The built-in model is this applied to the built-in data.
Model build_civil_model(std::string_view text);

} // namespace zu::civil
