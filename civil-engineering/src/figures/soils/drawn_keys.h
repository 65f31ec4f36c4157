//===- drawn_keys.h - Builders of the soil and foundation keys ----------------===//
//
// One include for the dispatcher's table: the soil-test charts, isochrones,
// stresses with depth, Mohr circles, walls, footings, phases and slopes.
// Each takes the figure context alone and returns one figure or nothing.
//
#pragma once

#include "figures/soils/earth_pressure.h"
#include "figures/soils/footing.h"
#include "figures/soils/isochrones.h"
#include "figures/soils/mohr.h"
#include "figures/soils/phase.h"
#include "figures/soils/slope.h"
#include "figures/soils/soil_tests.h"
#include "figures/soils/stresses.h"
