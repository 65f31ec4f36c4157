//===- text_patterns.cpp - Regular expressions over test output -----------===//

#include "text_patterns.h"

#include <regex>

namespace zu::desktop::testing {

bool matches_pattern(const std::string& text, const std::string& pattern) {
  // The pattern is compiled anew on each call, and a malformed one throws std::regex_error rather
  // than giving false.
  return std::regex_match(text, std::regex(pattern));
}

bool contains_pattern(const std::string& text, const std::string& pattern) {
  return std::regex_search(text, std::regex(pattern));
}

std::optional<std::vector<std::string>> pattern_groups(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_match(text, m, std::regex(pattern))) return std::nullopt;
  std::vector<std::string> groups;
  // Text "b" against "(a)|(b)" gives "b", "", "b": a group that took no part keeps its place, so
  // later indexes stay right.
  for (const auto& group : m) groups.push_back(group.str());
  return groups;
}

} // namespace zu::desktop::testing
