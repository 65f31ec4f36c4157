//===- dupuit.cpp - Unconfined flow between two water bodies with recharge --===//

#include "procedures/groundwater/dupuit.h"

#include <span>
#include <utility>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/min_max.h"
#include "procedures/core/outputs.h"

namespace zu::civil {

PyValue dupuit_head_squared(PyValue h1_, PyValue h2_, PyValue L_, PyValue W_, PyValue K_) {
  return make_function([h1 = Num(std::move(h1_)), h2 = Num(std::move(h2_)), L = Num(std::move(L_)),
                        W = Num(std::move(W_)), K = Num(std::move(K_))](std::span<const PyValue> args) -> PyResult {
    const Num x = args.empty() ? PyValue::none() : args[0];
    // (h1^2 - ((h1^2 - h2^2) x)/L) + ((W/K)(L - x)) x, as written.
    Num h1_squared = TRY(h1 * h1);
    Num difference = TRY(h1 * h1);
    difference = TRY(difference - TRY(h2 * h2));
    Num seepage = TRY(h1_squared - TRY(TRY(difference * x) / L));
    Num mound = TRY(W / K);
    mound = TRY(TRY(mound * TRY(L - x)) * x);
    return TRY(seepage + mound).value();
  });
}

PyResult dupuit_flow_with_recharge(PyValue K_, PyValue h1_, PyValue h2_, PyValue L_, PyValue W_) {
  const Num K = std::move(K_), h1 = std::move(h1_), h2 = std::move(h2_), L = std::move(L_), W = std::move(W_);
  // The heads may stand in either order, or be equal.
  TRY(require_positive({{"K", K}, {"h1", h1}, {"h2", h2}, {"L", L}, {"W", W}}));
  // G = (h1^2 - h2^2)/(2L); each formula squares the heads afresh.
  Num G = TRY(h1 * h1);
  G = TRY(G - TRY(h2 * h2));
  G = TRY(G / TRY(2 * L));
  Num q0 = TRY(K * G);
  q0 = TRY(q0 - TRY(TRY(W * L) / 2));
  Num qL = TRY(K * G);
  qL = TRY(qL + TRY(TRY(W * L) / 2));
  // Where q(x) = K G - W (L/2 - x) is zero.
  Num x_divide = TRY(L / 2);
  Num squares = TRY(h1 * h1);
  squares = TRY(squares - TRY(h2 * h2));
  Num lift = TRY(K * squares);
  lift = TRY(lift / TRY(TRY(2 * W) * L));
  x_divide = TRY(x_divide - lift);
  // With the divide at or beyond a water body the table rises or falls
  // steadily from one body to the other, highest at one of them.
  Num h_max = h1;
  const bool inside = TRY(lt(0, x_divide)) && TRY(lt(x_divide, L));
  if (inside) {
    const PyValue head_squared = dupuit_head_squared(h1, h2, L, W, K);
    Num at_divide = TRY(value_call(head_squared, std::span<const PyValue>(&x_divide.value(), 1)));
    h_max = TRY(math("sqrt", at_divide));
  } else {
    h_max = TRY(larger(h1, h2));
  }
  Num ref = TRY(abs(TRY(K * G)));
  ref = TRY(ref + TRY(W * L));
  Outputs out;
  TRY(out.put("q0", TRY(snap_to_zero(q0, ref))));
  TRY(out.put("qL", TRY(snap_to_zero(qL, ref))));
  TRY(out.put("x_divide", x_divide));
  TRY(out.put("h_max", h_max));
  return std::move(out).dict();
}

} // namespace zu::civil
