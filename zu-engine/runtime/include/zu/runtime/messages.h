//===- messages.h - The runtime's fixed error messages ------------------------===//
//
// Every user-visible runtime message is written once here, so tests compare
// exact strings. "{}" marks where an operator's or kind's text goes.
//
#pragma once

namespace zu::msg {

// One list of rows, each giving a constant's name and its text; the macro passed as X decides what
// a row turns into. Every row but the last must end in a backslash, and a // comment between rows
// would swallow the rows after it, because lines are joined before comments are removed. Adjacent
// literals in a row merge into one string, so the space closing each piece is needed.
#define ZU_PY_MESSAGES(X)                                                          \
  X(kIntegerBeyond64, "an integer beyond 64 bits")                                 \
  X(kIntegerRequired, "an integer is required")                                    \
  X(kNotCallable, "object is not callable")                                        \
  X(kNotIterable, "object is not iterable")                                        \
  X(kNoItemAssignment, "object does not support item assignment")                  \
  X(kUnsupportedOperand, "unsupported operand for {}")                             \
  X(kLtNotSupported, "'<' not supported")                                          \
  X(kNan, "nan")                                                                   \
  X(kNanOrNotNumber, "nan or not a number")                                        \
  X(kNumberRequired, "a number is required")                                       \
  X(kExprToFloat, "Cannot convert expression to float")                            \
  X(kNanToRatio, "cannot convert NaN to integer ratio")                            \
  X(kNotAnExpression, "cannot use {} as an expression")                            \
  X(kIntDigitLimit,                                                                \
    "Exceeds the limit ({} digits) for integer string conversion; use "            \
    "sys.set_int_max_str_digits() to increase the limit")                          \
  X(kWorkLimit, "work limit")                                                      \
  X(kUnsupportedOperandTypes, "unsupported operand type(s) for {}")                \
  X(kMpcOfNegative, "a complex power (mpc) of a negative mpf")                     \
  X(kExactPowerBeyond, "an exact power beyond 100000")                             \
  X(kCannotCreateMpfFrom, "cannot create mpf from {}")                             \
  X(kCannotCreateMpf, "cannot create mpf from this value")                         \
  X(kPrecisionBeyond, "a working precision beyond 4194304 bits")                  \
  X(kExpansionBeyond, "an expansion beyond 262144 steps")                          \
  X(kPolynomialBeyond,                                                             \
    "a polynomial beyond degree 8192, 4194304 coefficient products or 4194304-bit coefficients")

// The semicolon is part of this macro since the rows carry none: X(kNan, "nan") becomes inline
// constexpr const char* kNan = "nan"; and inline lets many sources include the header while
// sharing one constant.
#define ZU_X(name, text) inline constexpr const char* name = text;
ZU_PY_MESSAGES(ZU_X)
#undef ZU_X

// The builtins' own messages, as CPython words them.
inline constexpr const char* kMinEmpty = "min() arg is an empty sequence";
// Has no "{}", so the text is the same whatever kind of value was indexed.
inline constexpr const char* kNotSubscriptable = "object is not subscriptable";
inline constexpr const char* kNoLen = "object has no len()";
// The template puts no quotes around the literal; if they are wanted, the argument must bring
// them.
inline constexpr const char* kIntInvalidLiteral = "invalid literal for int() with base 10: {}";
// Two placeholders, while fill replaces just the first, so it takes two passes in order: the
// limit, then the value's digit count. With 4300 and 5000, the first pass gives "(4300 digits)"
// and the second "value has 5000 digits".
inline constexpr const char* kIntTextLimit =
    "Exceeds the limit ({} digits) for integer string conversion: value has {} digits; use "
    "sys.set_int_max_str_digits() to increase the limit";
inline constexpr const char* kFloatInvalidText = "could not convert string to float: {}";
inline constexpr const char* kQuantileRange = "p must be in the range 0.0 < p < 1.0";
// subscript_slice takes the items before it checks the step, so a non-iterable value with step 0
// fails as not iterable instead.
inline constexpr const char* kSliceStepZero = "slice step cannot be zero";
// Fixed text: it tells neither which element was wrong nor its length.
inline constexpr const char* kDictSequenceLength = "dictionary update sequence element has the wrong length";

} // namespace zu::msg

#include <string>
#include <string_view>

namespace zu {
// The template with its first "{}" replaced by arg.
std::string fill(std::string_view templ, std::string_view arg);
} // namespace zu
