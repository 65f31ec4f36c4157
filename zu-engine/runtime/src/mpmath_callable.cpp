//===- mpmath_callable.cpp - Expression callables, derivatives and Taylor series --===//

#include "zu/runtime/mpmath_callable.h"

#include <memory>

#include "zu/base/panic.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/symbolic/mpf_eval.h"

namespace zu {

namespace {

constexpr const char* kUnexpectedVariable = "unexpected variable {}";
constexpr const char* kCannotEvaluate = "cannot evaluate {}";
constexpr const char* kNotReal = "the expression is not real there";
constexpr const char* kNotDefined = "the expression is not defined there ({})";

// What a callable captures: its argument names, its expression and the
// working precision when it was made (the precision of its rational
// constants).
struct CallableState {
  std::vector<std::string> names;
  Expr expr;
  std::uint64_t precision;
};

// The body of the function value. The registry recognises it by its type
// and refers to its state weakly.
struct CallableBody {
  std::shared_ptr<const CallableState> state;
  PyResult operator()(std::span<const PyValue> args) const;
};

// A failure of the callable's own evaluation: every code but "not real" is
// named in the text.
PyError callable_failure(EvalFailure f) {
  switch (f) {
    case EvalFailure::DivisionByZero: return value_error(fill(kNotDefined, "ZeroDivisionError"));
    case EvalFailure::Overflow: return value_error(fill(kNotDefined, "OverflowError"));
    case EvalFailure::Undefined: return value_error(fill(kNotDefined, "ValueError"));
    case EvalFailure::NotReal: break;
  }
  return value_error(kNotReal);
}

PyResult CallableBody::operator()(std::span<const PyValue> args) const {
  const CallableState& s = *state;
  // Above 53 bits: the arguments as mpf values, the value as an mpf
  // rounded to the precision in force now.
  if (mp_precision() > 53) {
    std::vector<Mpf> values;
    values.reserve(args.size());
    for (const PyValue& a : args) {
      std::optional<Mpf> m = value_to_mpf(a);
      if (!m) return type_error(msg::kNumberRequired);
      values.push_back(std::move(*m));
    }
    Expected<Mpf, EvalFailure> r = mpf_eval(s.expr, MpfEnv{s.names, values}, s.precision);
    if (!r.ok()) return callable_failure(r.error());
    return mpf_to_value(std::move(r).value());
  }
  // Otherwise in doubles.
  std::vector<double> values;
  values.reserve(args.size());
  for (const PyValue& a : args) values.push_back(TRY(value_to_float(a)));
  const FloatValueEnv env{s.names, values};
  Expected<double, EvalFailure> r = expr_eval_float_env(s.expr, env);
  if (!r.ok()) return callable_failure(r.error());
  return PyValue::from_float(r.value());
}

// [SECTION] The registry

struct RegistryEntry {
  Expr expr;
  std::weak_ptr<const CallableState> ref;
  std::vector<std::string> names;
};

struct Registry {
  std::vector<RegistryEntry> entries;
  bool borrowed = false;
};

Registry& registry() {
  thread_local Registry r;
  return r;
}

// The registry for one operation; operations never nest.
class RegistryBorrow {
 public:
  RegistryBorrow() : r_(registry()) {
    if (r_.borrowed) panic("callable registry borrowed twice");
    r_.borrowed = true;
  }
  ~RegistryBorrow() { r_.borrowed = false; }
  RegistryBorrow(const RegistryBorrow&) = delete;
  RegistryBorrow& operator=(const RegistryBorrow&) = delete;
  Registry* operator->() { return &r_; }

 private:
  Registry& r_;
};

void register_callable(const std::shared_ptr<const CallableState>& state) {
  RegistryBorrow r;
  std::vector<RegistryEntry>& entries = r->entries;
  // Entries whose value is gone are removed, the others keep their order.
  std::erase_if(entries, [](const RegistryEntry& e) { return e.ref.expired(); });
  // A full registry takes no more.
  if (entries.size() >= kCallableRegistryLimit) return;
  entries.push_back({state->expr, state, state->names});
}

}  // namespace

// [SECTION] Callables

std::optional<std::string> expr_unevaluable_atom(const Expr& e) {
  switch (e.kind()) {
    case ExprKind::Zoo: return std::string("ComplexInfinity");
    case ExprKind::Nan: return std::string("NaN");
    case ExprKind::Sum:
    case ExprKind::Product:
    case ExprKind::Power:
    case ExprKind::Function:
      for (const Expr& a : e.args())
        if (std::optional<std::string> found = expr_unevaluable_atom(a)) return found;
      return std::nullopt;
    default: return std::nullopt;
  }
}

PyResult expr_to_mpf_callable(const Expr& e, std::vector<std::string> names) {
  // Every symbol must be an argument.
  std::vector<std::string> symbols;
  expr_symbols(e, symbols);
  for (const std::string& s : symbols) {
    bool known = false;
    for (const std::string& n : names) known = known || n == s;
    if (!known) return value_error(fill(kUnexpectedVariable, s));
  }
  // zoo and nan have no value anywhere.
  if (std::optional<std::string> atom = expr_unevaluable_atom(e)) return value_error(fill(kCannotEvaluate, *atom));
  // Capture, register (when there is room) and return.
  auto state = std::make_shared<const CallableState>(CallableState{std::move(names), e, mp_precision()});
  register_callable(state);
  return make_function(CallableBody{std::move(state)});
}

std::optional<CallableExpr> callable_expr_lookup(const PyValue& f) {
  if (!f.is_function()) return std::nullopt;
  const CallableBody* body = f.as_function().call.target<CallableBody>();
  if (body == nullptr) return std::nullopt;
  RegistryBorrow r;
  for (const RegistryEntry& e : r->entries) {
    const std::shared_ptr<const CallableState> live = e.ref.lock();
    if (live && live == body->state) return CallableExpr{e.expr, e.names};
  }
  return std::nullopt;
}

std::size_t callable_registry_size() { return registry().entries.size(); }

// [SECTION] Failures as runtime errors

PyError eval_failure_error(EvalFailure f) {
  if (f == EvalFailure::DivisionByZero) return zero_division_error();
  return callable_failure(f);
}

} // namespace zu
