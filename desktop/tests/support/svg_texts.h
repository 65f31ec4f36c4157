//===- svg_texts.h - The character data of an SVG document, entities read ----===//
//
// What a figure shows as text: the character data of its document (the
// texts, the title and the description), each run between two tags that
// holds more than white space, with the five named entities and numeric
// character references read back into the characters they stand for.
#pragma once

#include <string>
#include <vector>

#include "zu/base/utf8.h"

namespace zu::desktop::testing {

inline std::vector<std::string> svg_texts(const std::string& svg) {
  std::vector<std::string> out;
  for (std::size_t close = svg.find('>'); close != std::string::npos; close = svg.find('>', close + 1)) {
    const std::size_t open = svg.find('<', close);
    if (open == std::string::npos) break;
    const std::string raw = svg.substr(close + 1, open - close - 1);
    if (raw.find_first_not_of(" \n\t") == std::string::npos) continue;
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        text += raw[i];
        continue;
      }
      const std::size_t end = raw.find(';', i);
      const std::string entity = raw.substr(i + 1, end - i - 1);
      if (entity == "amp") text += '&';
      else if (entity == "lt") text += '<';
      else if (entity == "gt") text += '>';
      else if (entity == "quot") text += '"';
      else if (entity == "apos") text += '\'';
      else if (entity.starts_with("#x")) append_utf8(text, static_cast<char32_t>(std::stoul(entity.substr(2), nullptr, 16)));
      else if (entity.starts_with("#")) append_utf8(text, static_cast<char32_t>(std::stoul(entity.substr(1))));
      i = end;
    }
    out.push_back(text);
  }
  return out;
}

} // namespace zu::desktop::testing
