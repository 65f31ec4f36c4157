//===- formula_check.cpp - Checking math trees before they are typeset ----===//

#include "math/formula_check.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "math/typeset.h"

namespace zu::desktop::math {

namespace {

std::string text_message(const std::string& tag) { return tag + ": text"; }

std::string arity_message(const std::string& tag, std::size_t n) {
  return "unknown node " + tag + " with " + std::to_string(n) + " arguments";
}

// Work left on the explicit stack: a node to check, or a matrix's delimiter
// texts, which are checked only after all its cells.
enum class Work : unsigned char { Node, MatrixTexts, NotARow };
struct Pending {
  const JsonValue* node = nullptr;
  Work work = Work::Node;
};

// Checks one node's own shape and pushes its children so that they pop in
// order, left to right. Fails with the message of the node.
Expected<Ok, std::string> check_node(const JsonValue& node, std::vector<Pending>& stack) {
  if (!node.is_array() || node.items().empty() || !node.items()[0].is_string())
    return "not a node: " + json_write(node);
  const std::vector<JsonValue>& a = node.items();
  const std::string& tag = a[0].as_string();
  const std::size_t n = a.size() - 1;
  // Children go on the stack in reverse so that the first pops first.
  auto push = [&](std::initializer_list<const JsonValue*> children) {
    for (auto it = std::rbegin(children); it != std::rend(children); ++it) stack.push_back(Pending{*it, Work::Node});
  };
  if (tag == "i" || tag == "k" || tag == "n" || tag == "o" || tag == "p" || tag == "r" || tag == "t") {
    if (n < 1 || !a[1].is_string()) return text_message(tag);
    return Ok{};
  }
  if (tag == "^" || tag == "_") {
    if (n != 2) return arity_message(tag, n);
    push({&a[1], &a[2]});
    return Ok{};
  }
  if (tag == "^_") {
    if (n != 3) return arity_message(tag, n);
    push({&a[1], &a[2], &a[3]});
    return Ok{};
  }
  if (tag == "f") {
    if (n < 2) return arity_message(tag, n);
    push({&a[1], &a[2]});
    return Ok{};
  }
  if (tag == "q") {
    if (n < 1) return arity_message(tag, n);
    if (n >= 2) push({&a[1], &a[2]});
    else push({&a[1]});
    return Ok{};
  }
  if (tag == "s") {
    bool ok = n >= 1 && a[1].is_number();
    if (ok) {
      const auto v = json_number_to_double(a[1].number_text());
      ok = v && std::isfinite(*v);
    }
    if (!ok) return std::string("s: em");
    return Ok{};
  }
  if (tag == "g") {
    if (n < 1 || !a[1].is_array()) return std::string("g: row");
    const std::vector<JsonValue>& list = a[1].items();
    for (auto it = list.rbegin(); it != list.rend(); ++it) stack.push_back(Pending{&*it, Work::Node});
    return Ok{};
  }
  if (tag == "L") {
    if (n != 3) return arity_message(tag, n);
    if (!a[1].is_string()) return text_message(tag);
    if (!a[3].is_null()) stack.push_back(Pending{&a[3], Work::Node});
    if (!a[2].is_null()) stack.push_back(Pending{&a[2], Work::Node});
    return Ok{};
  }
  if (tag == "a") {
    if (n != 2) return arity_message(tag, n);
    if (!a[1].is_string()) return text_message(tag);
    push({&a[2]});
    return Ok{};
  }
  if (tag == "d") {
    if (n != 3) return arity_message(tag, n);
    if (!a[1].is_string() || !a[2].is_string()) return text_message(tag);
    push({&a[3]});
    return Ok{};
  }
  if (tag == "m") {
    if (n < 3) return arity_message(tag, n);
    if (!a[1].is_array()) return std::string("m: rows");
    // Rows are checked as they are reached: a row that is not a list is
    // reported after the cells of the rows before it, and the delimiter
    // texts after all rows.
    stack.push_back(Pending{&node, Work::MatrixTexts});
    const std::vector<JsonValue>& rows = a[1].items();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      if (!it->is_array()) {
        stack.push_back(Pending{&*it, Work::NotARow});
        continue;
      }
      const std::vector<JsonValue>& cells = it->items();
      for (auto c = cells.rbegin(); c != cells.rend(); ++c) stack.push_back(Pending{&*c, Work::Node});
    }
    return Ok{};
  }
  return arity_message(tag, n);
}

} // namespace

Expected<Ok, std::string> check_formula_tree(const JsonValue& node) {
  std::vector<Pending> stack{Pending{&node, Work::Node}};
  while (!stack.empty()) {
    const Pending p = stack.back();
    stack.pop_back();
    if (p.work == Work::NotARow) return std::string("m: row");
    if (p.work == Work::MatrixTexts) {
      const std::vector<JsonValue>& a = p.node->items();
      if (!a[2].is_string() || !a[3].is_string()) return text_message("m");
      continue;
    }
    TRY(check_node(*p.node, stack));
  }
  return Ok{};
}

std::string float32_plain_text(float x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  // The shortest round-trip digits come in exponent form ("1e+30"); they
  // are then written out in full, padded with zeros (the fixed form of
  // to_chars would print the float's exact binary value instead).
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string_view mantissa = sci.substr(0, e);
  int exponent = 0;
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
  std::string out;
  if (!mantissa.empty() && mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  // digits = d1 d2 ... dk with the point after d1, times 10^exponent.
  const int point = 1 + exponent;  // digits before the decimal point
  const int k = static_cast<int>(digits.size());
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= k) {
    out += digits;
    out.append(static_cast<std::size_t>(point - k), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

Expected<FormulaSize, std::string> typeset_check(const MathFonts& fonts, const JsonValue& node, float size) {
  // The tree's own checks first.
  if (auto checked = check_formula_tree(node); !checked.ok()) return std::move(checked).error();
  // Display style, the given size as size and base size, in white.
  const TypesetContext ctx{fonts, 0xFFFFFFFFu, 0xFFFFFFFFu};
  const MathBox box = typeset_formula(ctx, node, MathStyle{size, size, true});
  // A box with no room or a length that is not finite is a failure.
  if (!std::isfinite(box.width) || !std::isfinite(box.ascent) || !std::isfinite(box.descent) || !(box.width > 0))
    return "empty or not finite: " + float32_plain_text(box.width) + " x " + float32_plain_text(box.ascent) + "+" +
           float32_plain_text(box.descent);
  return FormulaSize{box.width, box.ascent, box.descent};
}

} // namespace zu::desktop::math
