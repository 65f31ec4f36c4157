//===- callable.h - Borrowed callables for the numeric kernels ----------------===//
//
// The numeric kernels (quadrature, root finding) call back into whoever uses
// them without knowing that caller's values or errors. A callback answers a
// number or stops the kernel: the stop carries nothing, because the reason
// belongs to the caller, who keeps it and hands it on when the kernel returns
// the stop. A kernel either passes a stop straight back or, where its rule
// says so (a quadrature node on an end of the interval), drops it and goes on.
//
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "zu/base/result.h"

namespace zu::numeric {

// The callback failed; its caller holds the reason.
struct CallStop {
  bool operator==(const CallStop&) const = default;
};

template <class T>
using CallResult = Expected<T, CallStop>;

template <class Signature>
class FunctionRef;

// A non-owning reference to any callable with this signature. It must not
// outlive the callable it refers to; kernels only use it during the call.
template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
  FunctionRef(F&& f) noexcept  // NOLINT: implicit by design, as a function parameter
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* object, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
        }) {}

  R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  R (*call_)(void*, Args...);
};

} // namespace zu::numeric
