//===- structures.h - The drawn hydraulic structures and pipe systems ---------===//
//
// One include for the dispatcher: the orifice tank and the V-notch weir,
// the hydraulic jump, the broad-crested and rectangular weirs, the parallel
// pipes, the three reservoirs and the looped pipe network.
//
#pragma once

#include "figures/hydraulics/jump.h"
#include "figures/hydraulics/network.h"
#include "figures/hydraulics/orifice_vnotch.h"
#include "figures/hydraulics/parallel_pipes.h"
#include "figures/hydraulics/three_reservoirs.h"
#include "figures/hydraulics/weirs.h"
