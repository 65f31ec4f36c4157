//===- darcy.cpp - Layered Darcy flow and the falling-head permeameter ----===//

#include "procedures/groundwater/darcy.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/iteration.h"

namespace zu::civil {

namespace {

constexpr double kPi = 3.141592653589793;

NumResult sum_of(std::vector<PyValue> terms) {
  PyValue total = TRY(py_sum(make_list(std::move(terms))));
  return Num(std::move(total));
}

} // namespace

PyResult darcy_flow_layered_soil(PyValue H_, PyValue K_, PyValue A_, PyValue dh_) {
  const PyValue H_list = TRY(require_number_list("thicknesses", H_, std::nullopt, kPositive));
  const std::vector<PyValue>& H = H_list.as_list().items;
  const PyValue K_list =
      TRY(require_number_list("conductivities", K_, static_cast<std::int64_t>(H.size()), kPositive));
  const std::vector<PyValue>& K = K_list.as_list().items;
  const Num A = std::move(A_), dh = std::move(dh_);
  TRY(require_positive({{"A", A}}));
  TRY(require_finite({{"dh", dh}}));
  TRY(require(TRY(lt(0, dh)), "the head difference must be positive"));

  Num total = TRY(py_sum(H_list));
  // Resistances add across the layers, transmissivities along them.
  std::vector<PyValue> resistances, transmissivities;
  resistances.reserve(H.size());
  transmissivities.reserve(H.size());
  for (std::size_t i = 0; i < H.size(); ++i) resistances.push_back(TRY(Num(H[i]) / K[i]).value());
  Num Kv = TRY(total / TRY(sum_of(std::move(resistances))));
  for (std::size_t i = 0; i < H.size(); ++i) transmissivities.push_back(TRY(Num(H[i]) * K[i]).value());
  Num Kh = TRY(TRY(sum_of(std::move(transmissivities))) / total);
  Num q = TRY(TRY(Kv * dh) / total);
  // Each layer takes the head drop q H_i / K_i; the running head is kept
  // unrounded, only the recorded one is snapped to zero.
  std::vector<PyValue> faces;
  faces.reserve(H.size());
  Num h = dh;
  for (std::size_t i = 0; i < H.size(); ++i) {
    h = TRY(h - TRY(TRY(q * H[i]) / K[i]));
    faces.push_back(TRY(snap_to_zero(h, dh)));
  }
  // The last face is the outlet; one layer has no interior face.
  faces.pop_back();
  if (faces.empty()) faces.push_back(PyValue::from_float(0.0));
  Outputs out;
  TRY(out.put("Q", TRY(q * A)));
  TRY(out.put("q", q));
  TRY(out.put("Kv", Kv));
  TRY(out.put("Kh", Kh));
  TRY(out.put("heads", make_list(std::move(faces))));
  return std::move(out).dict();
}

PyResult falling_head_permeability(PyValue d_, PyValue D_, PyValue L_, PyValue h1_, PyValue h2_, PyValue t_) {
  const Num d = std::move(d_), D = std::move(D_), L = std::move(L_);
  const Num h1 = std::move(h1_), h2 = std::move(h2_), t = std::move(t_);
  TRY(require_positive({{"d", d}, {"D", D}, {"L", L}, {"h1", h1}, {"h2", h2}, {"t", t}}));
  TRY(require(TRY(lt(h2, h1)), "the head must fall: h2 < h1"));
  // Standpipe and sample areas from their diameters.
  Num a = TRY(TRY(TRY(kPi * d) * d) / 4);
  Num A = TRY(TRY(TRY(kPi * D) * D) / 4);
  Num aL = TRY(a * L);
  Num ratio = TRY(aL / TRY(A * t));
  Num K = TRY(ratio * TRY(math("log", TRY(h1 / h2))));
  Outputs out;
  TRY(out.put("K", K));
  TRY(out.put("K_cm_s", TRY(K * 100)));
  return std::move(out).dict();
}

} // namespace zu::civil
