//===- drawn_keys.h - Builders of the hydraulics and pipe keys ----------------===//
//
// One include for the dispatcher's table: the sections to scale, the
// specific-energy diagrams and the water-surface profile, the orifice tank
// and the V-notch weir, the hydraulic jump, the broad-crested and
// rectangular weirs, the parallel pipes, the three reservoirs and the looped
// pipe network. Each takes the figure context alone and returns one figure
// or nothing.
//
#pragma once

#include "figures/hydraulics/energy_diagrams.h"
#include "figures/hydraulics/gvf_profile.h"
#include "figures/hydraulics/jump.h"
#include "figures/hydraulics/network.h"
#include "figures/hydraulics/orifice_vnotch.h"
#include "figures/hydraulics/parallel_pipes.h"
#include "figures/hydraulics/sections.h"
#include "figures/hydraulics/three_reservoirs.h"
#include "figures/hydraulics/weirs.h"
