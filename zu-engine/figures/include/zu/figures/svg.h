//===- svg.h - The figure document shell, its style sheet and text escaping ---===//
//
// Every figure is one self-contained SVG document 520 px wide. Builders make
// only the body; svg_document wraps it with the root, the inline style sheet,
// the title and the description. Every text that comes from a user or a model
// passes through xml_escape (zu/base/text.h) before it reaches a document.
//
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "zu/base/text.h"

namespace zu::figures {

// The one style sheet, byte for byte (1,317 bytes); copied into every document.
std::string_view figure_style_sheet();

// The whole document: the height is rounded half away from zero and written
// without fraction digits; every "CLIPID" of the body becomes id + "-k";
// the title and description are escaped, the id and body are not.
std::string svg_document(std::string_view id, double height, std::string_view title,
                         std::string_view desc, std::string_view body);

// At most n characters (Unicode scalar values): a longer text keeps the
// whole words of its first n - 3 characters (whole_words_end), then "..."
// (" ..." after a number or a comma). n below 3 acts as 3.
std::string truncate_text(std::string_view text, std::size_t n);

// The key with every "_" replaced by "-": slugs and element ids use it.
std::string hyphenated_key(std::string_view key);

// The slug and element id of a model figure: "{key}-{kind}" and
// "zum-{key}-{kind}" with the hyphenated key.
std::string model_figure_slug(std::string_view key, std::string_view kind);
std::string model_figure_id(std::string_view key, std::string_view kind);

// One decimal, as every coordinate is written ("300.0"). A non-finite value
// is written "0.0": a figure must never carry "nan" or "inf" in a coordinate.
std::string fixed1(double x);

} // namespace zu::figures
