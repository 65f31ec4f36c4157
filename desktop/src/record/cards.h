//===- cards.h - SVG cards drawn over the recorded window -----------------===//
//
// Title and caption cards are small SVG documents rendered with the card
// fonts. A line is measured with the same renderer and fonts that draw it, so
// text laid out by fit_text_lines fits the box drawn around it exactly.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/recorder.h"

namespace zu::desktop::record {

// The font-family list of every text on the title and caption cards and of
// the measuring probe, so a measured line is set as it will be drawn.
inline constexpr std::string_view kCardFamilies = "Liberation Sans, DejaVu Sans";

// Renders an SVG document at its own scale into a width x height picture of
// premultiplied RGBA; parts of the document beyond the picture are cut, not
// scaled, and uncovered pixels stay zero. A width or height of 0 counts as 1.
// None for a text that is not SVG the renderer takes or a size it cannot hold.
std::optional<RgbaImage> render_svg_card(std::string_view svg, std::uint32_t width,
                                         std::uint32_t height);

// The width in pixels of one line set in the card font at `font_size`; never
// negative. A line the renderer refuses (a character XML forbids) is
// estimated at 0.55 em per character.
float measure_text_width(std::string_view line, bool bold, float font_size);

// A 32-bit float as card documents write it: the shortest decimal that reads
// back as it, without exponent or ".0" (36, 37.8, 1.3333334).
std::string card_float_text(float x);

// The document measure_text_width lays out: the line at x 0 on a baseline
// of twice the size, in a 20000-wide document three sizes high.
std::string measure_probe_document(std::string_view line, bool bold, float font_size);

// Words of `text` (separated by any whitespace) laid out greedily into lines
// no wider than `width_limit`; a word wider than the limit stands alone.
std::vector<std::string> fit_text_lines(std::string_view text, bool bold, float font_size,
                                        float width_limit);

} // namespace zu::desktop::record
