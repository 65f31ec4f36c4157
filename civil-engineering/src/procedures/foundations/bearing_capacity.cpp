//===- bearing_capacity.cpp - Ultimate bearing capacity of shallow footings --===//

#include "procedures/foundations/bearing_capacity.h"

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"

namespace zu::civil {

namespace {

// Computes the ultimate and allowable bearing pressure of a footing in two ways that share one
// three-term sum of cohesion, surcharge and soil weight. One takes the capacity factors from the
// caller and looks up shape factors in a fixed table; the other derives the capacity factors from
// the friction angle. Both check all inputs before any arithmetic, and the first failed check or
// operation ends the call with its error.
constexpr double kPi = 3.141592653589793;

struct NamedShape {
  std::string_view name;
  ShapeFactors factors;
};

constexpr NamedShape kShapes[] = {
    {"strip", {1.0, 0.5}},
    {"square", {1.3, 0.4}},
    {"circular", {1.3, 0.3}},
};

} // namespace

std::optional<ShapeFactors> terzaghi_shape_factors(std::string_view shape) {
  for (const NamedShape& s : kShapes)
    if (s.name == shape) return s.factors;
  return std::nullopt;
}

PyResult terzaghi_bearing_capacity(PyValue c_, PyValue gam_, PyValue B_, PyValue Df_, PyValue Nc_, PyValue Nq_,
                                   PyValue Ngamma_, PyValue shape, PyValue FS_) {
  const Num c = std::move(c_), gam = std::move(gam_), B = std::move(B_), Df = std::move(Df_), Nc = std::move(Nc_),
            Nq = std::move(Nq_), Ngamma = std::move(Ngamma_), FS = std::move(FS_);
  TRY(require_finite({{"c", c}, {"Df", Df}, {"Nc", Nc}, {"Nq", Nq}, {"Ngamma", Ngamma}}));
  TRY(require_positive({{"gam", gam}, {"B", B}, {"FS", FS}}));
  // The second comparison runs, and charges its work step, only when the first holds.
  const bool soil_ok = TRY(le(0, c)) && TRY(le(0, Df));
  TRY(require(soil_ok, "c and Df must be zero or positive"));
  // Nc = 5.14 is the frictionless limit (2 + pi); each bound is allowed.
  const bool factors_ok = TRY(le(5.14, Nc)) && TRY(le(1, Nq)) && TRY(le(0, Ngamma));
  TRY(require(factors_ok, "the bearing capacity factors must satisfy Nc >= 5.14, Nq >= 1, Ngamma >= 0"));
  // The shape word as given: no case folding, no trimming.
  std::optional<ShapeFactors> shape_factors;
  // A shape that is not a string leaves the optional empty, so it fails with the same message as
  // an unknown word. That check must stay ahead of the dereference below.
  if (shape.is_str()) shape_factors = terzaghi_shape_factors(shape.as_str());
  TRY(require(shape_factors.has_value(), "the footing must be strip, square or circular"));
  const Num s_c = shape_factors->s_c, s_gamma = shape_factors->s_gamma;
  // qu = s_c c Nc + gam Df Nq + s_gamma gam B Ngamma
  Num gD = TRY(gam * Df);
  // For a square footing with c = 10, gam = 20, B = 2, Df = 1, Nc = 30, Nq = 18, Ngamma = 15 and
  // FS = 3, the terms are 390, 360 and 240, so qu = 990, qa = 330 and q_net = 970.
  Num cohesion = TRY(TRY(s_c * c) * Nc);
  Num surcharge = TRY(gD * Nq);
  Num weight = TRY(TRY(TRY(s_gamma * gam) * B) * Ngamma);
  Num qu = TRY(TRY(cohesion + surcharge) + weight);
  Outputs out;
  TRY(out.put("qu", qu));
  TRY(out.put("qa", TRY(qu / FS)));
  TRY(out.put("q_net", TRY(qu - gD)));
  return std::move(out).dict();
}

PyResult strip_footing_bearing_capacity(PyValue c_, PyValue phi_, PyValue gam_, PyValue B_, PyValue Df_,
                                        PyValue FS_) {
  const Num c = std::move(c_), phi = std::move(phi_), gam = std::move(gam_), B = std::move(B_), Df = std::move(Df_),
            FS = std::move(FS_);
  TRY(require_finite({{"c", c}, {"phi", phi}}));
  TRY(require_positive({{"gam", gam}, {"B", B}, {"FS", FS}}));
  // Df is checked after the positive inputs, so a bad gam, B or FS is reported before a non-finite
  // Df.
  TRY(require_finite({{"Df", Df}}));
  const bool soil_ok = TRY(le(0, c)) && TRY(le(0, Df));
  TRY(require(soil_ok, "c and Df must be zero or positive"));
  // Within these bounds tan(phi) lies between 0.36 and 1, so the cotangent
  // of Nc never divides by zero.
  const bool phi_ok = TRY(le(20, phi)) && TRY(le(phi, 45));
  TRY(require(phi_ok, "the friction angle must lie between 20 and 45 degrees"));
  Num p = TRY(math("radians", phi));
  // Nq = e^(pi tan phi) tan^2(45 + phi/2), in the Prandtl-Reissner form.
  Num e = TRY(math("exp", TRY(Num(kPi) * TRY(math("tan", p)))));
  // This is 45 + phi/2 in radians. For phi = 30 its tangent squared is 3, giving Nq of about 18.4,
  // Nc about 30.1 and Ngamma about 22.4.
  Num angle = TRY(TRY(Num(kPi) / 4) + TRY(p / 2));
  Num Nq = TRY(e * TRY(pow(TRY(math("tan", angle)), 2)));
  Num Nc = TRY(TRY(Nq - 1) / TRY(math("tan", p)));
  // Ngamma in Vesic's form.
  Num Ngamma = TRY(TRY(2 * TRY(Nq + 1)) * TRY(math("tan", p)));
  Num cohesion = TRY(c * Nc);
  Num surcharge = TRY(TRY(gam * Df) * Nq);
  // The 0.5 is the strip's s_gamma; its s_c of 1 is left out of the cohesion term.
  Num weight = TRY(TRY(TRY(0.5 * gam) * B) * Ngamma);
  Num qu = TRY(TRY(cohesion + surcharge) + weight);
  Outputs out;
  TRY(out.put("qu", qu));
  TRY(out.put("qa", TRY(qu / FS)));
  // The factors are rounded only here, so qu recomputed from the reported ones can differ
  // slightly.
  TRY(out.put("Nc", Nc));
  TRY(out.put("Nq", Nq));
  TRY(out.put("Ngamma", Ngamma));
  return std::move(out).dict();
}

} // namespace zu::civil
