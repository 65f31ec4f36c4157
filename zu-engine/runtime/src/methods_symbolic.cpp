#include "zu/runtime/methods.h"

#include <array>

#include "zu/runtime/messages.h"
#include "zu/symbolic/canonical.h"

namespace zu {

namespace {

// FIXME: the bodies still refused follow the argument rules of the sympy
// module (variables, counts, substitution dicts, "N" and "diff"), which
// arrives separately; their kernels are in the symbolic layer already
// (zu/symbolic/calculus.h, expr_eval.h, poly.h). Until then the methods are
// refused rather than approximated.
PyResult symbolic_unavailable(const PyValue&, std::span<const PyValue>) {
  return unsupported_error(msg::kSymbolicUnavailable);
}

// The symbolic expansion; its arguments are not used.
PyResult expr_expand_method(const PyValue& receiver, std::span<const PyValue>) {
  Expected<Expr, ExpandTooLarge> r = expr_expand(receiver.as_expr());
  if (!r.ok()) return unsupported_error(msg::kExpansionBeyond);
  return make_expr_value(std::move(r).value());
}

using Method = PyResult (*)(const PyValue& receiver, std::span<const PyValue> args);

struct MethodEntry {
  std::string_view name;
  Method call;
};

// The closed tables; the symbolic layer fills in the bodies.
constexpr std::array kExprMethods = {
    MethodEntry{"has", symbolic_unavailable},    MethodEntry{"subs", symbolic_unavailable},
    MethodEntry{"diff", symbolic_unavailable},   MethodEntry{"evalf", symbolic_unavailable},
    MethodEntry{"expand", expr_expand_method}, MethodEntry{"as_expr", symbolic_unavailable},
};
constexpr std::array kPolyMethods = {
    MethodEntry{"diff", symbolic_unavailable},   MethodEntry{"eval", symbolic_unavailable},
    MethodEntry{"monic", symbolic_unavailable},  MethodEntry{"degree", symbolic_unavailable},
    MethodEntry{"as_expr", symbolic_unavailable},
};
// A polynomial with irrational coefficients supports only these.
constexpr std::array kIrrationalPolyMethods = {
    MethodEntry{"degree", symbolic_unavailable},
    MethodEntry{"as_expr", symbolic_unavailable},
};

template <std::size_t N>
const MethodEntry* find(const std::array<MethodEntry, N>& table, std::string_view name) {
  for (const MethodEntry& e : table)
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace

PyResult expr_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  if (const MethodEntry* e = find(kExprMethods, name)) return e->call(receiver, args);
  return unsupported_error(fill(msg::kNoExprMethod, name));
}

PyResult poly_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  if (receiver.as_poly().irrational) {
    if (const MethodEntry* e = find(kIrrationalPolyMethods, name)) return e->call(receiver, args);
    return unsupported_error(fill(msg::kNoIrrationalPolyMethod, name));
  }
  if (const MethodEntry* e = find(kPolyMethods, name)) return e->call(receiver, args);
  return unsupported_error(fill(msg::kNoPolyMethod, name));
}

}  // namespace zu
