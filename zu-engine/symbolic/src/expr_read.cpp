//===- expr_read.cpp - Reading a typed formula into an expression ---------===//
//
// The reader of typed formulas: the text rewrites that turn hand-written
// habits into Python syntax, then tokens, tree, size limit, compilation and
// the refusal of undefined results.
//
// The rewrites are done by hand rather than by regular expressions (this
// layer sits below the runtime's re module), each written to give exactly
// what Python's re.sub gives with the pattern quoted above it, including the
// Unicode meaning of \s, \d and \b in a str pattern.
#include "zu/symbolic/expr_read.h"

#include <unicode/uchar.h>

#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "expr_read_functions.h"

namespace zu {

namespace {

// [SECTION] The character classes of a Python str pattern

// \s: str.isspace().
bool re_space(char32_t c) { return is_str_space(c); }

// \d: a Unicode decimal digit (general category Nd).
bool re_digit(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  if (c > 0x10FFFF) return false;
  return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

// \w: str.isalnum() or "_": a letter (category L) or any character with a
// numeric value.
bool re_word(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
  const auto u = static_cast<UChar32>(c);
  return (U_GET_GC_MASK(u) & U_GC_L_MASK) != 0 || u_getIntPropertyValue(u, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The character at byte i; past the end, a value no class holds.
char32_t char_at(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0xFFFFFFFF;
  std::size_t j = i;
  return utf8_next(s, j);
}

// The byte after the run of \s from i.
std::size_t skip_re_space(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    std::size_t j = i;
    if (!re_space(utf8_next(s, j))) break;
    i = j;
  }
  return i;
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0;;) {
    const std::size_t at = s.find(from, i);
    if (at == std::string_view::npos) {
      out.append(s.substr(i));
      return out;
    }
    out.append(s.substr(i, at - i));
    out.append(to);
    i = at + from.size();
  }
}

// [SECTION] Function powers: \b(arcsin|...|ln)\s*\*\*\s*(\d+)\s*\(

struct FunctionPower {
  std::size_t begin;  // the function name
  std::size_t paren;  // the "(" that opens its argument
  std::string_view name;
  std::string exponent;
};

std::optional<FunctionPower> find_function_power(std::string_view s) {
  bool after_word = false;
  for (std::size_t p = 0; p < s.size();) {
    std::size_t next = p;
    const char32_t c = utf8_next(s, next);
    // \b before a name's first letter: the start, or a character outside \w.
    for (const FormulaFunction& f : kFormulaFunctions) {
      const std::string_view name = f.name;
      if (after_word || s.substr(p, name.size()) != name) continue;
      std::size_t j = skip_re_space(s, p + name.size());
      if (s.substr(j, 2) != "**") continue;
      j = skip_re_space(s, j + 2);
      const std::size_t digits = j;
      while (j < s.size()) {
        std::size_t k = j;
        if (!re_digit(utf8_next(s, k))) break;
        j = k;
      }
      if (j == digits) continue;
      std::string exponent(s.substr(digits, j - digits));
      j = skip_re_space(s, j);
      if (j < s.size() && s[j] == '(') return FunctionPower{p, j, name, std::move(exponent)};
    }
    after_word = re_word(c);
    p = next;
  }
  return std::nullopt;
}

// sin**2(x)+1 becomes (sin(x))**2+1, at most kFunctionPowerRewrites times;
// an argument whose parenthesis never closes ends the rewriting.
std::string rewrite_function_powers(std::string s) {
  for (int round = 0; round < kFunctionPowerRewrites; ++round) {
    const std::optional<FunctionPower> m = find_function_power(s);
    if (!m) break;
    long depth = 0;
    std::size_t close = std::string::npos;
    for (std::size_t i = m->paren; i < s.size(); ++i) {
      if (s[i] == '(') ++depth;
      if (s[i] == ')' && --depth == 0) {
        close = i;
        break;
      }
    }
    if (close == std::string::npos) break;
    std::string out = s.substr(0, m->begin);
    out += '(';
    out += m->name;
    out.append(s, m->paren, close + 1 - m->paren);
    out += ")**";
    out += m->exponent;
    out.append(s, close + 1);
    s = std::move(out);
  }
  return s;
}

// [SECTION] Words: [A-Za-z_]+

// Function names stay; pi, e, x, y, z and t, and runs of the letters x, y,
// z, t and e (split into a product), take a "*" before a "("; other words
// stay as they are, for the compiler to refuse.
std::string rewrite_words(std::string_view s) {
  auto word_char = [](char c) { return ascii_letter(c) || c == '_'; };
  std::string out;
  out.reserve(s.size() * 2);
  for (std::size_t i = 0; i < s.size();) {
    if (!word_char(s[i])) {
      out += s[i++];
      continue;
    }
    std::size_t j = i;
    while (j < s.size() && word_char(s[j])) ++j;
    const std::string_view word = s.substr(i, j - i);
    const std::string_view suffix = (j < s.size() && s[j] == '(') ? "*" : "";
    if (find_formula_function(word) != nullptr) {
      out += word;
    } else if (word == "pi" || word == "e" || word == "x" || word == "y" || word == "z" || word == "t") {
      out += word;
      out += suffix;
    } else if (word.find_first_not_of("xyzte") == std::string_view::npos) {
      for (std::size_t k = 0; k < word.size(); ++k) {
        if (k > 0) out += '*';
        out += word[k];
      }
      out += suffix;
    } else {
      out += word;
    }
    i = j;
  }
  return out;
}

// [SECTION] Implicit products

// re.sub(r"(\d)\s*(?![eE][-+]?\d)([A-Za-z(])", r"\1*\2", s): a digit before
// a letter or "(" multiplies it, the blanks between dropped, while an
// exponent such as 2e5 or 1E-3 stays one number.
std::string rewrite_digit_products(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (std::size_t p = 0; p < s.size();) {
    std::size_t next = p;
    const char32_t c = utf8_next(s, next);
    if (re_digit(c)) {
      const std::size_t j = skip_re_space(s, next);
      const char32_t a = char_at(s, j);
      bool exponent = false;
      if (a == U'e' || a == U'E') {
        const char32_t b = char_at(s, j + 1);
        exponent = re_digit(b) || ((b == U'+' || b == U'-') && re_digit(char_at(s, j + 2)));
      }
      if (!exponent && j < s.size() && (ascii_letter(s[j]) || s[j] == '(')) {
        out.append(s.substr(p, next - p));
        out += '*';
        out += s[j];
        p = j + 1;
        continue;
      }
    }
    out.append(s.substr(p, next - p));
    p = next;
  }
  return out;
}

// re.sub(r"\)\s*([A-Za-z0-9(])", r")*\1", s): a closing parenthesis before
// an operand multiplies it.
std::string rewrite_paren_products(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (std::size_t p = 0; p < s.size();) {
    if (s[p] == ')') {
      const std::size_t j = skip_re_space(s, p + 1);
      if (j < s.size() && (ascii_letter(s[j]) || is_ascii_digit(s[j]) || s[j] == '(')) {
        out += ")*";
        out += s[j];
        p = j + 1;
        continue;
      }
    }
    out += s[p++];
  }
  return out;
}

// Whether zoo or nan sits anywhere in e.
bool holds_undefined(const Expr& e) {
  if (e.is(ExprKind::Zoo) || e.is(ExprKind::Nan)) return true;
  for (const Expr& a : e.args())
    if (holds_undefined(a)) return true;
  return false;
}

}  // namespace

std::string expr_rewrite_text(std::string_view trimmed) {
  // Characters of hand-written formulas, in this order.
  std::string s = replace_all(trimmed, "^", "**");
  s = replace_all(s, "\u2212", "-");
  s = replace_all(s, "\u00B7", "*");
  s = replace_all(s, "\u00D7", "*");
  s = replace_all(s, "\u03C0", "pi");
  s = replace_all(s, "\u00B2", "**2");
  s = replace_all(s, "\u00B3", "**3");
  s = replace_all(s, "\u03B8", "theta");
  // Every bracket a parenthesis.
  for (char& c : s) {
    if (c == '[' || c == '{') c = '(';
    if (c == ']' || c == '}') c = ')';
  }
  // Function powers, words, then implicit products.
  s = rewrite_function_powers(std::move(s));
  s = rewrite_words(s);
  s = rewrite_digit_products(s);
  return rewrite_paren_products(s);
}

TextResult<Expr> expr_parse(std::string_view text, TextRepr repr) {
  // Limits, on the text as given (the length counts surrounding blanks).
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty() || utf8_length(text) > kExprTextLimit) return error_text("the expression is missing or too long");
  // The rewrites.
  const std::string rewritten = expr_rewrite_text(trimmed);
  // Tokens and tree.
  std::optional<ParseNodePtr> tree;
  if (std::optional<std::vector<ExprToken>> tokens = expr_tokenize(rewritten)) tree = expr_parse_tree(*tokens);
  if (!tree) return error_text("cannot read the expression " + repr(text));
  // The size, before any symbolic work.
  if (expr_tree_size(**tree) > kExprTreeLimit) return error_text("the expression is too complex");
  // Compiled, and refused when undefined anywhere.
  Expr e = TRY(expr_compile(**tree, text, repr));
  if (holds_undefined(e)) return error_text("the expression is undefined");
  return e;
}

} // namespace zu
