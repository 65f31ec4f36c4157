#include "zu/figures/svg.h"

#include <cmath>
#include <cstdio>

#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::figures {

namespace {

constexpr std::string_view kMono = "ui-monospace,Menlo,Consolas,monospace";

std::string build_style_sheet() {
  struct Rule {
    const char* selector;
    std::string declarations;
  };
  const std::string mono(kMono);
  const Rule rules[] = {
      {".zup-g", "stroke:#8a879455;stroke-width:1"},
      {".zup-f", "fill:none;stroke:#8a8794"},
      {".zup-t", "fill:#85828f;font-family:" + mono + ";font-size:14px"},
      {".zup-l", "fill:#7f7c8a;font-size:15px;font-weight:600"},
      {".zup-c", "fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round"},
      {".zup-c2,.zup-c3,.zup-c4", "fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round"},
      {".zup-c2", "stroke:#18a874"},
      {".zup-c3", "stroke:#7a5cf0"},
      {".zup-c4", "stroke:#8a8794;stroke-width:1.8"},
      {".zup-m", "fill:#18a874;stroke:#8a8794;stroke-width:1"},
      {".zup-mt", "fill:#18a874;font-family:" + mono + ";font-size:15px;font-weight:600"},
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
      {".zup-bt", "fill:#7f7c8a;font-size:13px;font-weight:600"},
      {".zup-lt", "fill:#7f7c8a;font-size:13px"},
      {".zup-k", "fill:none;stroke:#8a8794;stroke-width:2;stroke-linejoin:round;stroke-linecap:round"},
      {".zup-kd", "fill:#8a8794"},
      {".zup-ka", "fill:#8a879424"},
      {".zup-vt", "fill:#18a874;font-family:" + mono + ";font-size:13px"},
      {".zup-hp", "fill:#e0306f"},
      {".zup-hn", "fill:#7a5cf0"},
      {".zup-ht", "fill:#7f7c8a;font-family:" + mono},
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

std::string svg_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
        out += c;
    }
  }
  return out;
}

std::string svg_document(std::string_view id, double height, std::string_view title,
                         std::string_view desc, std::string_view body) {
  const double r = std::round(height);  // half away from zero
  char hbuf[64];
  std::snprintf(hbuf, sizeof hbuf, "%.0f", std::isfinite(r) ? r : 0.0);
  const std::string h = hbuf;
  const std::string sid(id);
  std::string b(body);
  replace_all(b, "CLIPID", sid + "-k");

  std::string out;
  out.reserve(b.size() + 1700);
  out += "<svg class=\"zup\" viewBox=\"0 0 520 " + h + "\" role=\"img\" aria-labelledby=\"" + sid +
         "-t\" aria-describedby=\"" + sid +
         "-d\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, sans-serif\" "
         "font-size=\"12\" width=\"520\" height=\"" + h + "\">";
  out += "<style>";
  out += figure_style_sheet();
  out += "</style><title id=\"" + sid + "-t\">" + svg_escape(title) + "</title>";
  out += "<desc id=\"" + sid + "-d\">" + svg_escape(desc) + "</desc>";
  out += b;
  out += "</svg>";
  return out;
}

std::string truncate_text(std::string_view text, std::size_t n) {
  if (n < 3) n = 3;
  if (utf8_length(text) <= n) return std::string(text);
  std::vector<char32_t> cps = decode_utf8(text);
  cps.resize(n - 3);
  while (!cps.empty() && is_white_space(cps.back())) cps.pop_back();
  return encode_utf8(cps) + "...";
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
