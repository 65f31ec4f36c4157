//===- automation_guide.h - The user's automation guide, read by the tests ---===//
//
// The guide's table of steps in JSON form lists each action word with the
// members its step object reads; the tests hold the step reader to it.
//
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zu::desktop::testing {

// docs/DESKTOP_AUTOMATION.md whole; empty when it cannot be found.
inline std::string automation_guide_text() {
  std::ifstream in(std::filesystem::path(ZU_DOCS_DIR) / "DESKTOP_AUTOMATION.md");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One row of the guide's table: the action words, and the members read,
// each a group of aliases (the first is the name the row leads with).
struct DocumentedStep {
  std::vector<std::string> words;
  std::vector<std::vector<std::string>> members;
};

inline std::vector<std::string> split_text(std::string_view text, std::string_view separator) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const std::size_t at = text.find(separator);
    out.emplace_back(text.substr(0, at));
    text = at == std::string_view::npos ? std::string_view() : text.substr(at + separator.size());
  }
  return out;
}

// The rows under "| action words | members |", up to the first line that is
// no row of the table.
inline std::vector<DocumentedStep> documented_steps(const std::string& guide) {
  std::vector<DocumentedStep> rows;
  std::istringstream lines(guide);
  std::string line;
  bool in_table = false;
  while (std::getline(lines, line)) {
    if (line == "| action words | members |") {
      in_table = true;
      continue;
    }
    if (!in_table || line == "|---|---|") continue;
    if (!line.starts_with("| ") || !line.ends_with(" |")) break;
    const std::string_view cells = std::string_view(line).substr(2, line.size() - 4);
    const std::size_t middle = cells.find(" | ");
    if (middle == std::string_view::npos) break;
    DocumentedStep row;
    row.words = split_text(cells.substr(0, middle), ", ");
    for (const std::string& group : split_text(cells.substr(middle + 3), ", ")) row.members.push_back(split_text(group, "|"));
    rows.push_back(std::move(row));
  }
  return rows;
}

} // namespace zu::desktop::testing
