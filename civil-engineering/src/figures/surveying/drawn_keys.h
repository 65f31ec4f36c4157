//===- drawn_keys.h - Builders of the surveying keys --------------------------===//
//
// One include for the dispatcher's table: the offsets area, the horizontal
// and vertical curves, the levelling profile and the traverse. Each takes
// the figure context alone and returns one figure or nothing.
//
#pragma once

#include "figures/surveying/horizontal_curve.h"
#include "figures/surveying/levelling.h"
#include "figures/surveying/offsets.h"
#include "figures/surveying/traverse.h"
#include "figures/surveying/vertical_curve.h"
