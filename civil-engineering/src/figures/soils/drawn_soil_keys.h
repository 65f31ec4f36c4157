//===- drawn_soil_keys.h - Builders of the soil, foundation and curve keys ----===//
//
// One include for the dispatchers' tables: the soil-test charts,
// isochrones, stresses with depth, vertical curve and traverse of the geo
// dispatcher, and the wall, footing, phase, slope and horizontal-curve
// figures of the soils dispatcher. Each takes the figure context alone and
// returns one figure or nothing.
//
#pragma once

#include "figures/soils/earth_pressure.h"
#include "figures/soils/footing.h"
#include "figures/soils/isochrones.h"
#include "figures/soils/phase.h"
#include "figures/soils/slope.h"
#include "figures/soils/soil_tests.h"
#include "figures/soils/stresses.h"
#include "figures/surveying/horizontal_curve.h"
#include "figures/surveying/traverse.h"
#include "figures/surveying/vertical_curve.h"
