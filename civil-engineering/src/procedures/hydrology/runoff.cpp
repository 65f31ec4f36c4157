//===- runoff.cpp - Storm runoff of small catchments and their response time --===//

#include "procedures/hydrology/runoff.h"

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "procedures/hydrology/depths.h"

namespace zu::civil {

PyResult scs_curve_number_runoff(PyValue P_, PyValue CN_, PyValue lam_) {
  // The depth in millimetres, the unit of the method's constants; every
  // check and output below reads it so.
  const Num P = TRY(millimetre_figure(P_));
  const Num CN = std::move(CN_), lam = std::move(lam_);
  TRY(require_finite({{"P", P}, {"CN", CN}, {"lam", lam}}));
  TRY(require(TRY(le(0, P)), "the rainfall depth must be zero or positive"));
  const bool cn_ok = TRY(le(30, CN)) && TRY(le(CN, 100));
  TRY(require(cn_ok, "the curve number must lie between 30 and 100"));
  const bool lam_ok = TRY(le(0, lam)) && TRY(le(lam, 0.3));
  TRY(require(lam_ok, "the initial-abstraction ratio must lie between 0 and 0.3"));
  // S = 25400/CN - 254 (mm), Ia = lambda S.
  Num S = TRY(TRY(Num(25400.0) / CN) - 254.0);
  Num Ia = TRY(lam * S);
  // Q = (P - Ia)^2/(P - Ia + S) once the rain exceeds the initial
  // abstraction; P equal to Ia runs off nothing.
  Num Q = 0.0;
  if (TRY(lt(Ia, P))) {
    // The square of a depth beyond about 1e154 mm overflows, which the
    // runtime raises as an error: a refusal rather than a failed solve.
    NumResult squared = pow(TRY(P - Ia), 2);
    if (!squared.ok() && squared.error().kind == ErrorKind::Overflow)
      return value_error("the rainfall depth is too large to compute with");
    Num square = TRY(std::move(squared));
    Num denominator = TRY(TRY(P - Ia) + S);
    Q = TRY(square / denominator);
  }
  // The runoff ratio, with no division for a dry storm.
  Num C = 0.0;
  if (TRY(lt(0, P))) C = TRY(Q / P);
  Outputs out;
  TRY(out.put("Q", Q));
  TRY(out.put("S", S));
  TRY(out.put("Ia", Ia));
  TRY(out.put("C", C));
  return std::move(out).dict();
}

PyResult rational_method_peak_runoff(PyValue C_, PyValue i_, PyValue A_) {
  const Num C = std::move(C_), i = std::move(i_), A = std::move(A_);
  TRY(require_finite({{"C", C}}));
  TRY(require_positive({{"i", i}, {"A", A}}));
  const bool c_ok = TRY(lt(0, C)) && TRY(le(C, 1));
  TRY(require(c_ok, "the runoff coefficient must lie in (0, 1]"));
  TRY(require(TRY(le(A, 8000000.0)), "the rational method is for small catchments (at most 800 ha here)"));
  // Q = C i A in m^3/s, and in L/s from the unrounded Q.
  Num Q = TRY(TRY(C * i) * A);
  Outputs out;
  TRY(out.put("Q", Q));
  TRY(out.put("Q_Ls", TRY(Q * 1000.0)));
  return std::move(out).dict();
}

PyResult kirpich_time_of_concentration(PyValue L_, PyValue S_) {
  const Num L = std::move(L_), S = std::move(S_);
  TRY(require_positive({{"L", L}, {"S", S}}));
  TRY(require(TRY(le(S, 1)), "the slope must be at most 1 (m/m)"));
  TRY(require(TRY(le(L, 100000.0)), "the flow length must be at most 100 km"));
  // Kirpich's formula is in feet and minutes.
  Num L_ft = TRY(L / 0.3048);
  Num S_term = TRY(pow(S, TRY(-Num(0.385))));
  Num tc_min = TRY(TRY(0.0078 * TRY(pow(L_ft, 0.77))) * S_term);
  Outputs out;
  TRY(out.put("tc", TRY(tc_min * 60)));
  TRY(out.put("tc_min", tc_min));
  TRY(out.put("tc_h", TRY(tc_min / 60)));
  return std::move(out).dict();
}

} // namespace zu::civil
