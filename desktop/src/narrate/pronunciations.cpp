//===- pronunciations.cpp - How written words of a narration are said -----===//

#include "narrate/pronunciations.h"

#include <unicode/uchar.h>

#include <algorithm>

#include <fmt/format.h>

#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop::narrate {

namespace {

constexpr std::string_view kEntryMessage = "each entry is [\"written\", \"spoken\"]";
constexpr std::string_view kShapeMessage = "a pronunciation list is an object {\"written\": \"spoken\"}";

// Alphabetic, or numeric by general category (Nd, Nl, No): "é", "²" and
// "٣" belong to a word as much as "a" and "3" do.
bool is_letter_or_digit(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || is_ascii_digit(c);
  const auto u = static_cast<UChar32>(c);
  return u_hasBinaryProperty(u, UCHAR_ALPHABETIC) != 0 || (U_GET_GC_MASK(u) & U_GC_N_MASK) != 0;
}

} // namespace

TextResult<Pronunciations> read_pronunciations(const JsonValue& value) {
  Pronunciations pairs;
  if (value.is_array()) {
    for (const JsonValue& entry : value.items()) {
      if (!entry.is_array() || entry.items().size() != 2 || !entry.items()[0].is_string() ||
          !entry.items()[1].is_string())
        return error_text(std::string(kEntryMessage));
      pairs.emplace_back(entry.items()[0].as_string(), entry.items()[1].as_string());
    }
  } else if (value.is_object()) {
    for (const JsonMember& member : value.members()) {
      if (member.key.starts_with('_')) continue;
      if (!member.value.is_string()) return error_text(fmt::format("\"{}\": the spoken form is text", member.key));
      pairs.emplace_back(member.key, member.value.as_string());
    }
  } else {
    return error_text(std::string(kShapeMessage));
  }
  std::erase_if(pairs, [](const auto& p) { return p.first.empty(); });
  // Longer written texts first, so that a longer symbol is never cut short
  // by a shorter one it begins with.
  std::vector<std::pair<std::size_t, std::size_t>> order;  // (characters, index)
  order.reserve(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) order.emplace_back(utf8_length(pairs[i].first), i);
  std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return pairs[a.second].first < pairs[b.second].first;  // bytes, as unsigned
  });
  Pronunciations sorted;
  sorted.reserve(pairs.size());
  for (const auto& [count, index] : order) sorted.push_back(std::move(pairs[index]));
  return sorted;
}

std::string spoken_form(const Pronunciations& pronunciations, std::string_view text) {
  if (pronunciations.empty()) return std::string(text);
  std::vector<std::vector<char32_t>> written;
  written.reserve(pronunciations.size());
  for (const auto& pair : pronunciations) written.push_back(decode_utf8(pair.first));

  // The text as characters with the byte where each starts, so that what is
  // copied is copied byte for byte.
  std::vector<char32_t> chars;
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    starts.push_back(at);
    chars.push_back(utf8_next(text, at));
  }
  starts.push_back(text.size());

  std::string out;
  out.reserve(text.size());
  bool has_previous = false;
  char32_t previous = 0;
  std::size_t i = 0;
  while (i < chars.size()) {
    const char32_t current = chars[i];
    const bool may_start = !has_previous || !is_letter_or_digit(previous) ||
                           (is_ascii_digit(previous) && !is_ascii_digit(current));
    if (may_start) {
      std::size_t matched = 0;
      std::size_t which = 0;
      for (std::size_t p = 0; p < written.size() && matched == 0; ++p) {
        const std::vector<char32_t>& w = written[p];
        // An empty written text would match nowhere and never advance.
        if (w.empty() || w.size() > chars.size() - i) continue;
        if (!std::equal(w.begin(), w.end(), chars.begin() + static_cast<std::ptrdiff_t>(i))) continue;
        const std::size_t end = i + w.size();
        if (end < chars.size() && is_letter_or_digit(chars[end])) continue;
        matched = w.size();
        which = p;
      }
      if (matched > 0) {
        if (has_previous && is_ascii_digit(previous)) out += ' ';
        out += pronunciations[which].second;
        i += matched;
        previous = chars[i - 1];
        has_previous = true;
        continue;
      }
    }
    out.append(text.substr(starts[i], starts[i + 1] - starts[i]));
    previous = current;
    has_previous = true;
    ++i;
  }
  return out;
}

} // namespace zu::desktop::narrate
