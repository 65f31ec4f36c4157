//===- svg.cpp - The figure document shell, its style sheet and text escaping --===//

#include "zu/figures/svg.h"

#include <cmath>
#include <cstdio>

#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/text_metrics.h"

namespace zu::figures {

namespace {

constexpr std::string_view kMono = "ui-monospace,Menlo,Consolas,monospace";

// The window's dark theme rewrites the neutral grey #8a8794 to #a19eac all
// through the document. The root carries that grey in an attribute, so the
// sheet can tell the theme: texts take greys and greens dark enough for the
// light panel, and on the dark panel light ones, each at least 4.5:1 against
// the panel and the pale shades drawn on it. "zup-lb" is the backing of a text
// set over strong colour (heat cells, node boxes): the panel's own colour;
// "zup-ld" the thin leader line that joins a label to what it names.
constexpr std::string_view kDarkRoot = ".zup[data-theme-ink=\"#a19eac\"] ";

std::string build_style_sheet() {
  struct Rule {
    const char* selector;
    std::string declarations;
  };
  const std::string mono(kMono);
  const std::string dark(kDarkRoot);
  const std::string dark_grey =
      dark + ".zup-t," + dark + ".zup-l," + dark + ".zup-bt," + dark + ".zup-lt," + dark + ".zup-ht";
  const std::string dark_backing = dark + ".zup-lb";
  const std::string dark_green = dark + ".zup-mt," + dark + ".zup-vt";
  const Rule rules[] = {
      {".zup-g", "stroke:#8a879455;stroke-width:1"},
      {".zup-f", "fill:none;stroke:#8a8794"},
      {".zup-t", "fill:#4a4754;font-family:" + mono + ";font-size:14px"},
      {".zup-l", "fill:#4a4754;font-size:15px;font-weight:600"},
      {".zup-c", "fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round"},
      {".zup-c2,.zup-c3,.zup-c4", "fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round"},
      {".zup-c2", "stroke:#18a874"},
      {".zup-c3", "stroke:#7a5cf0"},
      {".zup-c4", "stroke:#8a8794;stroke-width:1.8"},
      // The marked point in a colour no series takes (amber, dark rim), so
      // that it never reads as a point of a curve.
      {".zup-m", "fill:#f5a000;stroke:#3b3946;stroke-width:1.5"},
      {".zup-mt", "fill:#095e3f;font-family:" + mono + ";font-size:15px;font-weight:600"},
      {".zup-d", "fill:#e0306f"},
      {".zup-d2", "fill:#18a874"},
      {".zup-d3", "fill:#7a5cf0"},
      {".zup-d4", "fill:#8a8794"},
      {".zup-b", "fill:#e0306f99"},
      {".zup-b2", "fill:#18a87499"},
      {".zup-b3", "fill:#7a5cf099"},
      {".zup-b4", "fill:#8a879473"},
      {".zup-s", "fill:#e0306f40"},
      {".zup-s2", "fill:#18a87440"},
      {".zup-s3", "fill:#7a5cf040"},
      {".zup-s4", "fill:#8a879440"},
      {".zup-bt", "fill:#4a4754;font-size:13px;font-weight:600"},
      {".zup-lt", "fill:#4a4754;font-size:13px"},
      {".zup-k", "fill:none;stroke:#8a8794;stroke-width:2;stroke-linejoin:round;stroke-linecap:round"},
      {".zup-kd", "fill:#8a8794"},
      {".zup-ka", "fill:#8a879424"},
      {".zup-vt", "fill:#095e3f;font-family:" + mono + ";font-size:13px"},
      {".zup-hp", "fill:#e0306f"},
      {".zup-hn", "fill:#7a5cf0"},
      {".zup-ht", "fill:#4a4754;font-family:" + mono},
      {".zup-lb", "fill:#f7f5f1d9"},
      {".zup-ld", "fill:none;stroke:#8a8794;stroke-width:1"},
      {dark_grey.c_str(), "fill:#c9c6d4"},
      {dark_green.c_str(), "fill:#5ad8a6"},
      {dark_backing.c_str(), "fill:#1c1c26d9"},
  };
  std::string out;
  for (const Rule& r : rules) {
    out += r.selector;
    out += '{';
    out += r.declarations;
    out += '}';
  }
  return out;
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}

} // namespace

std::string_view figure_style_sheet() {
  static const std::string sheet = build_style_sheet();
  return sheet;
}

std::string svg_document(std::string_view id, double height, std::string_view title,
                         std::string_view desc, std::string_view body) {
  const double r = std::round(height);  // half away from zero
  char hbuf[64];
  std::snprintf(hbuf, sizeof hbuf, "%.0f", std::isfinite(r) ? r : 0.0);
  const std::string h = hbuf;
  const std::string sid(id);
  // A figure finished without its numbers written (a builder's own test)
  // shows each as it stands.
  std::string b = without_number_marks(body);
  replace_all(b, "CLIPID", sid + "-k");

  std::string out;
  out.reserve(b.size() + 1700);
  out += "<svg class=\"zup\" viewBox=\"0 0 520 " + h + "\" role=\"img\" aria-labelledby=\"" + sid +
         "-t\" aria-describedby=\"" + sid +
         "-d\" data-theme-ink=\"#8a8794\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, sans-serif\" "
         "font-size=\"12\" width=\"520\" height=\"" + h + "\">";
  out += "<style>";
  out += figure_style_sheet();
  out += "</style><title id=\"" + sid + "-t\">" + xml_escape(without_number_marks(title)) + "</title>";
  out += "<desc id=\"" + sid + "-d\">" + xml_escape(without_number_marks(desc)) + "</desc>";
  out += b;
  out += "</svg>";
  return out;
}

std::string truncate_text(std::string_view text, std::size_t n) {
  if (n < 3) n = 3;
  // A number's marks are no characters of the text.
  if (visible_length(text) <= n) return std::string(text);
  // The first n - 3 characters, then back to whole words; a character less
  // while the mark's blank would pass n.
  std::size_t end = 0;
  for (std::size_t k = 0; k + 3 < n && end < text.size();)
    if (!is_number_mark(utf8_next(text, end))) ++k;
  for (;;) {
    std::string out = shortened_text(text, end, "...");
    if (visible_length(out) <= n || end == 0) return out;
    do --end;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
  }
}

std::string hyphenated_key(std::string_view key) {
  std::string k(key);
  for (char& c : k)
    if (c == '_') c = '-';
  return k;
}

std::string model_figure_slug(std::string_view key, std::string_view kind) {
  return hyphenated_key(key) + "-" + std::string(kind);
}

std::string model_figure_id(std::string_view key, std::string_view kind) {
  return "zum-" + model_figure_slug(key, kind);
}

std::string fixed1(double x) {
  if (!std::isfinite(x)) return "0.0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", x);
  return buf;
}

} // namespace zu::figures
