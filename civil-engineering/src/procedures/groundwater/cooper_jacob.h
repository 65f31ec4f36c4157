//===- cooper_jacob.h - Pumping-test analysis by the Cooper-Jacob line --------===//
//
// The transmissivity and storativity of a confined aquifer from the
// drawdowns of one observation well during a constant-rate test: the
// drawdowns are fitted by least squares against log10 of the time. Times are
// plain minutes and drawdowns plain metres, as given; Q and r arrive in SI.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {T, S, ds_per_cycle, t0_min, T_m2_d}: fit s = a + b log10 t over every
// reading; T = 2.303 Q/(4 pi b), S = 2.25 T t0/r^2 with the zero-drawdown
// time t0 = 10^(-a/b) minutes (in seconds for S). The drawdown must rise
// with time (b > 0), and t0 in seconds must be a number the floats can hold.
PyResult cooper_jacob_analysis(PyValue times, PyValue drawdowns, PyValue Q, PyValue r);

// The range the straight line holds for: u = r^2 S/(4 T t) small, below
// 0.05, at every reading fitted. With S from the fitted line u is 0.5625
// t0/t, largest at the earliest time; beyond 0.05 there the fit is said in
// one sentence (MethodRange), else None.
PyResult cooper_jacob_range(const PyValue& outputs, const PyValue& inputs);

} // namespace zu::civil
