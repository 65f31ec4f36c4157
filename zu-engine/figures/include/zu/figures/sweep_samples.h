//===- sweep_samples.h - Where a sweep varies one input, and in which order ---===//
//
// A sweep solves a capability again with one input quantity moved through a
// range while every other input keeps the value the user entered. These pure
// functions decide the range, the sample values inside it, the order in which
// the samples are solved (coarse to fine, so that a sweep cut short by its
// budget still spans the whole range) and the short text that names the
// variable in figure texts.
//
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "zu/figures/answer_facts.h"

namespace zu::figures {

// The range (lo, hi) over which v moves, from its flags and entered value,
// clipped to its bounds (a NaN bound ignored); a range that collapses is
// widened upwards by 1 (4 for an integer), past a maximum if need be.
std::pair<double, double> sweep_range(const SweepVariable& v);

// The sample values: the explicit ones (the first 64 finite), else a step's
// multiples, else whole numbers, else n values evenly spaced (logarithmically
// for a log variable), in each case with the entered value added when no
// sample lies within 1e-12 relative of it (the list is then sorted). n is the
// wanted count, taken as at least 2 and at most 1024.
std::vector<double> sweep_samples(const SweepVariable& v, std::size_t n);

// A permutation of 0 .. n-1: both ends first, then the midpoints of the
// intervals breadth first (n = 9: 0, 8, 4, 2, 6, 1, 3, 5, 7).
std::vector<std::size_t> coarse_to_fine_order(std::size_t n);

// "the number in s", "A[2,3]", "v[4]" or the input name itself; one-based.
std::string sweep_label(const SweepVariable& v);

// The x axis title: the label capitalised, cut to 52 characters, then
// " (unit)" unless the unit is empty or "1".
std::string sweep_axis_text(const SweepVariable& v);

} // namespace zu::figures
