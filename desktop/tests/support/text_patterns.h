//===- text_patterns.h - Regular expressions over test output ---------------===//
//
// The tests check texts against ECMAScript regular expressions through these
// calls rather than <regex> itself: the library's matchers are a large
// template instantiated in each file that uses them, and compiled here once.
//
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zu::desktop::testing {

// The whole text matches the pattern (std::regex_match).
bool matches_pattern(const std::string& text, const std::string& pattern);

// Some part of the text matches the pattern (std::regex_search).
bool contains_pattern(const std::string& text, const std::string& pattern);

// When the whole text matches the pattern: the match itself, then each
// group in order (an unmatched group empty), as std::smatch numbers them.
std::optional<std::vector<std::string>> pattern_groups(const std::string& text, const std::string& pattern);

} // namespace zu::desktop::testing
