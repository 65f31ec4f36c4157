//===- error.cpp - The runtime's error variants and its Result ------------===//
//
// The names of the runtime's error variants and their debug text.
#include "zu/runtime/error.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace zu {

const char* error_kind_name(ErrorKind kind) {
  switch (kind) {
#define ZU_X(name) \
  case ErrorKind::name: return #name;
    ZU_ERROR_KINDS(ZU_X)
#undef ZU_X
  }
  return "Other";
}

namespace {

// A quoted string with the escapes of a debug printer: quote, backslash and
// the common control characters by name, other controls as \u{hex}.
std::string debug_quote(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

bool carries_message(ErrorKind k) {
  return k != ErrorKind::ZeroDivision && k != ErrorKind::Overflow && k != ErrorKind::Index;
}

}  // namespace

std::string pyerror_debug_fmt(const PyError& e, DebugForm form) {
  std::string out = error_kind_name(e.kind);
  if (!carries_message(e.kind)) return out;
  if (form == DebugForm::Pretty) return out + "(\n    " + debug_quote(e.message) + ",\n)";
  return out + "(" + debug_quote(e.message) + ")";
}

}  // namespace zu
