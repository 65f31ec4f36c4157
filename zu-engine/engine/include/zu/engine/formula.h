//===- formula.h - The formula trees a model carries, as the engine sees them -===//
//
// Model data may write a formula (an output's expression, a condition's
// difference, the sides of an equation, a relation's forms and residuals) as
// a tree of small JSON objects. The trees, their reader and their evaluators
// are symbolic mathematics and know nothing of the engine; the loader reads
// them with read_formula and the solve path values them over its bindings
// (input symbol -> SI value, the FormulaBindings of the evaluators).
//
#pragma once

#include "zu/symbolic/formula_bounds.h"
#include "zu/symbolic/formula_magnitude.h"
#include "zu/symbolic/formula_tree.h"
#include "zu/symbolic/formula_value.h"
