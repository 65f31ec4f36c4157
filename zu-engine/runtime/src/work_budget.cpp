//===- work_budget.cpp - The per-thread work budget of runtime operations --===//
//
// The exhausted budget's failure.
#include "zu/runtime/work_budget.h"

#include "zu/runtime/messages.h"

namespace zu {

Status WorkBudget::exhaust() {
  // The increment was stored first and is kept on failure, so every further
  // charge fails the same way until the limit is raised.
  exhausted_ = true;
  return unsupported_error(msg::kWorkLimit);
}

}  // namespace zu
