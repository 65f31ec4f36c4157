//===- drawn_keys.h - Builders of the hydrology and groundwater keys ----------===//
//
// One include for the dispatcher's table: every builder here takes the
// figure context alone and returns one figure or nothing.
//
#pragma once

#include "figures/hydrology/groundwater.h"
#include "figures/hydrology/hydrology.h"
#include "figures/hydrology/thiem.h"
#include "figures/hydrology/thiessen.h"
