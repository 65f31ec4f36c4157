//===- civil_stated_values.h - The stated values of a documented question --===//
//
// The stated values of a documented question, read from its text: the
// phrase and the value text of each "phrase = value", in order.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace civil_questions {

using Assignments = std::vector<std::pair<std::string, std::string>>;

// The stated values of a question written as "Title with a = 1 m, b = [1, 2]
// and c = 3 m.": the phrase and the value text of each, in order.
inline Assignments stated_values(const std::string& q) {
  Assignments out;
  size_t pos = q.find(" with ");
  if (pos == std::string::npos)
    return out;
  pos += 6;
  const std::string body = q.substr(pos, q.size() - pos - (q.back() == '.' ? 1 : 0));
  size_t i = 0;
  while (i < body.size()) {
    size_t eq = body.find(" = ", i);
    if (eq == std::string::npos)
      break;
    std::string phrase = body.substr(i, eq - i);
    size_t v = eq + 3, end = v;
    int depth = 0;
    for (; end < body.size(); ++end) {
      char c = body[end];
      if (c == '[')
        ++depth;
      else if (c == ']')
        --depth;
      else if (depth == 0 && (body.compare(end, 2, ", ") == 0 || body.compare(end, 5, " and ") == 0))
        break;
    }
    out.emplace_back(phrase, body.substr(v, end - v));
    if (end >= body.size())
      break;
    i = end + (body[end] == ',' ? 2 : 5);
  }
  return out;
}

inline std::vector<std::string> phrases(const Assignments& a) {
  std::vector<std::string> p;
  for (const auto& [phrase, value] : a)
    p.push_back(phrase);
  return p;
}

} // namespace civil_questions
