//===- settlement.cpp - Consolidation and creep settlement of clay layers --===//

#include "procedures/soils/settlement.h"

#include <span>
#include <utility>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "procedures/soils/soil_constants.h"

namespace zu::civil {

namespace {

// H de / (1 + e0)
NumResult layer_settlement(const Num& H, const Num& de, const Num& e0) {
  Num one_e0 = TRY(Num(1) + e0);
  return TRY(H * de) / one_e0;
}

PyResult call_with(const PyValue& f, const Num& x) {
  const PyValue arg = x;
  return value_call(f, std::span<const PyValue>(&arg, 1));
}

} // namespace

// [SECTION] Stresses at mid-depth

PyResult consolidation_settlement_nc(PyValue Cc_, PyValue e0_, PyValue H_, PyValue s0_, PyValue ds_) {
  const Num Cc = std::move(Cc_), e0 = std::move(e0_), H = std::move(H_), s0 = std::move(s0_), ds = std::move(ds_);
  // A zero index or void ratio is refused like a negative one.
  TRY(require_positive({{"Cc", Cc}, {"e0", e0}, {"H", H}, {"s0", s0}, {"ds", ds}}));
  Num ratio = TRY(TRY(s0 + ds) / s0);
  Num de = TRY(Cc * TRY(math("log10", ratio)));
  Outputs out;
  TRY(out.put("Sc", TRY(layer_settlement(H, de, e0))));
  TRY(out.put("de", de));
  TRY(out.put("e_final", TRY(e0 - de)));
  return std::move(out).dict();
}

PyResult consolidation_settlement_oc(PyValue Cc_, PyValue Cs_, PyValue e0_, PyValue H_, PyValue s0_, PyValue ds_,
                                     PyValue sp_) {
  const Num Cc = std::move(Cc_), Cs = std::move(Cs_), e0 = std::move(e0_), H = std::move(H_), s0 = std::move(s0_),
            ds = std::move(ds_), sp = std::move(sp_);
  TRY(require_positive({{"Cc", Cc}, {"Cs", Cs}, {"e0", e0}, {"H", H}, {"s0", s0}, {"ds", ds}, {"sp", sp}}));
  TRY(require(TRY(lt(Cs, Cc)), "the swelling index must be smaller than the compression index"));
  TRY(require(TRY(le(s0, sp)), "the preconsolidation stress cannot be below the present effective stress"));
  Num s1 = TRY(s0 + ds);
  // Reaching sp exactly still counts as overconsolidated.
  const bool stays = TRY(le(s1, sp));
  Num de = 0.0;
  if (stays) {
    de = TRY(Cs * TRY(math("log10", TRY(s1 / s0))));
  } else {
    // Recompression up to sp, then the virgin line.
    Num recompression = TRY(Cs * TRY(math("log10", TRY(sp / s0))));
    Num virgin = TRY(Cc * TRY(math("log10", TRY(s1 / sp))));
    de = TRY(recompression + virgin);
  }
  Outputs out;
  TRY(out.put("Sc", TRY(layer_settlement(H, de, e0))));
  TRY(out.put("de", de));
  TRY(out.put("OCR", TRY(sp / s0)));
  out.put_text("case", make_str(stays ? "stays overconsolidated" : "passes the preconsolidation stress"));
  return std::move(out).dict();
}

// [SECTION] A thick layer, integrated over its depth

PyResult thick_clay_layer_settlement(PyValue H_, PyValue s_top_, PyValue gsub_, PyValue ds_, PyValue Cc_,
                                     PyValue e0_) {
  const Num H = std::move(H_), s_top = std::move(s_top_), gsub = std::move(gsub_), ds = std::move(ds_),
            Cc = std::move(Cc_), e0 = std::move(e0_);
  TRY(require_positive({{"H", H}, {"s_top", s_top}, {"gsub", gsub}, {"ds", ds}, {"Cc", Cc}, {"e0", e0}}));
  // F(x) = x ln x - x: d/dz F(s_top + gsub z + k) = gsub ln(s_top + gsub z + k),
  // so the integral of ln((s0' + ds)/s0') over the layer is a sum of four F.
  const PyValue F = log_antiderivative();
  Num s_bot = TRY(s_top + TRY(gsub * H));
  Num F_bot_loaded = TRY(call_with(F, TRY(s_bot + ds)));
  Num F_top_loaded = TRY(call_with(F, TRY(s_top + ds)));
  Num F_bot = TRY(call_with(F, s_bot));
  Num F_top = TRY(call_with(F, s_top));
  Num J = TRY(TRY(TRY(TRY(F_bot_loaded - F_top_loaded) - F_bot) + F_top) / gsub);
  // From ln to log10: S = Cc / ((1 + e0) ln 10) J.
  Num ln10 = TRY(math("log", 10));
  Num divisor = TRY(TRY(Num(1) + e0) * ln10);
  Num S = TRY(TRY(Cc / divisor) * J);
  // The one-layer estimate at mid-depth.
  Num s_mid = TRY(s_top + TRY(TRY(gsub * H) / 2));
  Num ratio = TRY(TRY(s_mid + ds) / s_mid);
  Num one_e0 = TRY(Num(1) + e0);
  Num log_ratio = TRY(math("log10", ratio));
  Num S_one_layer = TRY(TRY(TRY(Cc * H) / one_e0) * log_ratio);
  Outputs out;
  TRY(out.put("S", S));
  TRY(out.put("S_one_layer", S_one_layer));
  return std::move(out).dict();
}

// [SECTION] Creep

PyResult secondary_compression_settlement(PyValue Ca_, PyValue H_, PyValue ep_, PyValue t1_, PyValue t2_) {
  const Num Ca = std::move(Ca_), H = std::move(H_), ep = std::move(ep_), t1 = std::move(t1_), t2 = std::move(t2_);
  TRY(require_finite({{"Ca", Ca}, {"ep", ep}}));
  TRY(require_positive({{"H", H}, {"t1", t1}, {"t2", t2}}));
  // The index and void ratio have their own ranges, so a zero one is
  // refused by the range, not as "must be positive".
  TRY(require(TRY(lt(0, Ca)) && TRY(le(Ca, 0.2)), "the secondary compression index must lie in (0, 0.2]"));
  TRY(require(TRY(lt(0, ep)) && TRY(le(ep, 10)),
              "the void ratio at the end of primary consolidation must lie in (0, 10]"));
  TRY(require(TRY(lt(t1, t2)), "the later time must exceed the end of primary consolidation"));
  // Only the ratio of the times enters, so seconds serve as well as years.
  Num m = TRY(Ca / TRY(Num(1) + ep));
  Num log_ratio = TRY(math("log10", TRY(t2 / t1)));
  Num Ss = TRY(TRY(m * H) * log_ratio);
  Outputs out;
  TRY(out.put("Ss", Ss));
  TRY(out.put("Ss_mm", TRY(Ss * 1000.0)));
  TRY(out.put("C_alpha_mod", m));
  return std::move(out).dict();
}

} // namespace zu::civil
