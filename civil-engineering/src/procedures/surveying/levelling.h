//===- levelling.h - Reduced levels of a levelling run by rise and fall -------===//
//
// Staff readings in reading order with the sight type of each (BS, IS or
// FS, written as one text) and the benchmark's reduced level: the level of
// every station, the totals of the rises and falls and the arithmetic check.
// Returns the result dict or the error that ended it (a Value error refuses
// the inputs).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {RL, rise, fall, last_RL, check}: within a set-up each reading is reduced
// against the one before it (rise = previous - current); a BS starts a new
// set-up at the station its FS has already reduced. check = sum BS - sum FS.
PyResult levelling_rise_and_fall(PyValue readings, PyValue sights, PyValue RL0);

} // namespace zu::civil
