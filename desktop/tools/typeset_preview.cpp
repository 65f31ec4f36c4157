//===- typeset_preview.cpp - A tool that previews typeset formulas as a PNG --===//
//
// Paints a few typeset formulas of the built-in card, and some built-in
// trees of its own, into an offscreen image and writes it as a PNG, so that a
// person can look at the typesetter's output without a window. The draw
// lists are rasterised here in software (the atlas texture and coloured
// triangles), so no display or GPU is needed.
//
//   typeset-preview OUT.png [capability-id ...]
#include <imgui.h>
#include <imgui_internal.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/model_card.h"
#include "math/formula_check.h"
#include "math/math_fonts.h"
#include "math/paint_math.h"
#include "math/typeset.h"

namespace {

using namespace zu;
using namespace zu::desktop::math;

// Pixels are stored row by row from the top, three floats each, so pixel (x, y) starts at (y *
// width + x) * 3. The vector must hold width * height * 3 values before anything is drawn, because
// fill_triangle checks its bounds against width and height alone.
struct Image {
  int width;
  int height;
  std::vector<float> rgb;  // linear blend in 0..1, background white
};

// Twice the signed area of the triangle a, b, (x, y); the sign tells which side of the line a-b
// the point lies on. With a = (0, 0), b = (4, 0) and the point (0, 4) the result is 16.
float edge(ImVec2 a, ImVec2 b, float x, float y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); }

// One textured, vertex-coloured triangle blended over the image.
void fill_triangle(Image& img, const ImDrawVert& v0, const ImDrawVert& v1, const ImDrawVert& v2,
                   const unsigned char* tex, int tw, int th) {
  // The weights below are divided by this signed area, so they come out positive inside the
  // triangle for either winding. A zero area would divide by zero, hence the early return.
  const float area = edge(v0.pos, v1.pos, v2.pos.x, v2.pos.y);
  if (area == 0 || !std::isfinite(area)) return;
  // The bounding box is cut to the image, which keeps the writes to rgb in range; a triangle
  // wholly outside leaves an empty loop.
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({v0.pos.x, v1.pos.x, v2.pos.x}))));
  const int x1 = std::min(img.width - 1, static_cast<int>(std::ceil(std::max({v0.pos.x, v1.pos.x, v2.pos.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({v0.pos.y, v1.pos.y, v2.pos.y}))));
  const int y1 = std::min(img.height - 1, static_cast<int>(std::ceil(std::max({v0.pos.y, v1.pos.y, v2.pos.y}))));
  auto channel = [](ImU32 c, int shift) { return static_cast<float>((c >> shift) & 0xFF) / 255.0f; };
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      const float py = static_cast<float>(y) + 0.5f;
      // Barycentric weights taken at the pixel centre: each is the share of the vertex opposite
      // the edge measured, and a negative one means the centre is outside.
      const float w0 = edge(v1.pos, v2.pos, px, py) / area;
      const float w1 = edge(v2.pos, v0.pos, px, py) / area;
      const float w2 = 1 - w0 - w1;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      const float u = w0 * v0.uv.x + w1 * v1.uv.x + w2 * v2.uv.x;
      const float v = w0 * v0.uv.y + w1 * v1.uv.y + w2 * v2.uv.y;
      // Nearest texel, without filtering. The clamp matters at the far border: u = 1.0 with tw =
      // 512 gives 512, which is pulled back to 511.
      const int tx = std::clamp(static_cast<int>(u * static_cast<float>(tw)), 0, tw - 1);
      const int ty = std::clamp(static_cast<int>(v * static_cast<float>(th)), 0, th - 1);
      // Only the alpha byte of the four-byte texel is used, as coverage; the colour comes from the
      // vertices.
      const float ta = static_cast<float>(tex[(ty * tw + tx) * 4 + 3]) / 255.0f;
      float rgb[3];
      float a = 0;
      for (int c = 0; c < 3; ++c)
        rgb[c] = w0 * channel(v0.col, 8 * c) + w1 * channel(v1.col, 8 * c) + w2 * channel(v2.col, 8 * c);
      a = (w0 * channel(v0.col, 24) + w1 * channel(v1.col, 24) + w2 * channel(v2.col, 24)) * ta;
      float* dst = &img.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 3];
      // Source-over blending, so the result depends on triangle order. Black at a = 0.25 over
      // white leaves 0.75.
      for (int c = 0; c < 3; ++c) dst[c] = dst[c] * (1 - a) + rgb[c] * a;
    }
  }
}

// Commands and their triangles are drawn in list order, so later ones land on top. The clip
// rectangle and texture of a command are not consulted: everything samples tex and is bounded by
// the image alone.
void rasterise(Image& img, const ImDrawList& draw, const unsigned char* tex, int tw, int th) {
  for (const ImDrawCmd& cmd : draw.CmdBuffer) {
    for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
      const ImDrawIdx* idx = draw.IdxBuffer.Data + cmd.IdxOffset + i;
      // Indices are relative to the command's VtxOffset, so it has to be added to reach the
      // vertex.
      fill_triangle(img, draw.VtxBuffer[static_cast<int>(cmd.VtxOffset + idx[0])],
                    draw.VtxBuffer[static_cast<int>(cmd.VtxOffset + idx[1])],
                    draw.VtxBuffer[static_cast<int>(cmd.VtxOffset + idx[2])], tex, tw, th);
    }
  }
}

struct Entry {
  std::string label;
  JsonValue tree;
  bool display;
};

// A parse error is not reported here; it yields a default JsonValue, and main puts every tree
// through check_formula_tree before typesetting.
JsonValue parse(const char* json) {
  JsonRead r = json_parse(json);
  return r.ok() ? r.value() : JsonValue();
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: typeset-preview OUT.png [capability-id ...]\n");
    return 2;
  }
  std::vector<std::string> ids;
  for (int i = 2; i < argc; ++i) ids.emplace_back(argv[i]);
  if (ids.empty())
    ids = {"manning_from_chezy", "hydraulic_jump_rectangular", "critical_depth_rectangular",
           "gumbel_design_flood", "traverse_bowditch_adjustment", "nash_sutcliffe_efficiency",
           "theis_drawdown", "stress_below_rectangular_load"};
  std::vector<Entry> entries;
  for (const std::string& id : ids) {
    // An unknown id or one without a formula is reported and skipped, and the exit code stays
    // unaffected.
    const desktop::CapData* cap = desktop::find_cap_data(desktop::kCivilModelId, id);
    if (!cap || !cap->math) {
      std::fprintf(stderr, "no formula for %s\n", id.c_str());
      continue;
    }
    entries.push_back({id, *cap->math, true});
    for (const JsonValue& c : cap->cond_math)
      if (!c.is_null()) entries.push_back({id + " (condition)", c, false});
  }
  entries.push_back({"matrix", parse(R"j(["g", [["i", "A"], ["o", "="], ["m", [[["n", "1"], ["f", ["g", [["i", "a"]]], ["g", [["n", "2"]]]]], [["q", ["g", [["i", "x"]]], ["n", "3"]], ["n", "4"]]], "(", ")"]]])j"), true});
  entries.push_back({"cases", parse(R"j(["g", [["i", "f"], ["d", "(", ")", ["g", [["i", "x"]]]], ["o", "="], ["m", [[["n", "0"], ["g", [["i", "x"], ["o", "<"], ["n", "0"]]]], [["^", ["i", "x"], ["n", "2"]], ["g", [["i", "x"], ["o", "≥"], ["n", "0"]]]]], "{", "", "rl"]]])j"), true});
  entries.push_back({"accents and primes", parse(R"j(["g", [["a", "hat", ["i", "x"]], ["p", ","], ["a", "vec", ["i", "v"]], ["p", ","], ["a", "dot", ["i", "y"]], ["p", ","], ["a", "tilde", ["i", "u"]], ["p", ","], ["^", ["i", "f"], ["r", "′"]], ["p", ","], ["^", ["i", "g"], ["g", [["r", "″"], ["n", "2"]]]], ["p", ","], ["d", "‖", "‖", ["g", [["f", ["i", "a"], ["i", "b"]]]]]]])j"), true});
  entries.push_back({"integral", parse(R"j(["g", [["^_", ["L", "∫", null, null], ["n", "0"], ["r", "∞"]], ["^", ["i", "e"], ["g", [["o", "−"], ["i", "t"]]]], ["s", 0.17], ["i", "d"], ["i", "t"], ["o", "="], ["n", "1"]]])j"), true});

  // Must outlive everything below: the atlas reference, the pixels behind tex and the font
  // pointers all belong to it.
  HeadlessMathFonts headless(48.0f);
  ImFontAtlas& atlas = headless.atlas();
  unsigned char* tex = nullptr;
  int tw = 0;
  int th = 0;
  atlas.GetTexDataAsRGBA32(&tex, &tw, &th);
  const TypesetContext ctx{headless.fonts(), IM_COL32(20, 20, 30, 255), IM_COL32(20, 20, 30, 255)};

  // Lay out first, to size the image.
  const float size = 30;
  const float margin = 24;
  struct Laid {
    MathBox box;
    std::string label;
  };
  std::vector<Laid> laid;
  float width = 0;
  float height = margin;
  for (const Entry& e : entries) {
    // Trees that fail the check are dropped without a message, so the count printed at the end can
    // be lower than the number of entries.
    if (!check_formula_tree(e.tree).ok()) continue;
    MathBox box = typeset_formula(ctx, e.tree, MathStyle{size, size, e.display});
    width = std::max(width, box.width);
    // Must match the steps of y in the drawing loop: 16 for the label, the box, then a margin.
    // Ascent 20 and descent 10 add 70.
    height += 16 + box.ascent + box.descent + margin;
    laid.push_back({std::move(box), e.label});
  }
  Image img{static_cast<int>(std::ceil(width + 2 * margin)), static_cast<int>(std::ceil(height)), {}};
  // Clamp before sizing rgb, so the buffer and the bounds used by fill_triangle agree. Larger
  // content is cut off at the right and bottom.
  img.width = std::clamp(img.width, 1, 4096);
  img.height = std::clamp(img.height, 1, 8192);
  img.rgb.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 3, 1.0f);

  // Without an ImGui context, the shared data a draw list needs is filled in by hand. Solid shapes
  // sample TexUvWhitePixel, and the rasteriser multiplies by that texel's alpha.
  ImDrawListSharedData shared;
  shared.ClipRectFullscreen = ImVec4(-1e5f, -1e5f, 1e5f, 1e5f);
  shared.TexUvWhitePixel = atlas.TexUvWhitePixel;
  shared.InitialFlags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill;
  shared.Font = const_cast<ImFont*>(headless.fonts().prose);
  shared.FontSize = 13;
  ImDrawList draw(&shared);
  // The reset sets up the first draw command, so it comes before the clip rectangle and texture
  // are pushed.
  draw._ResetForNewFrame();
  draw.PushClipRectFullScreen();
  draw.PushTextureID(atlas.TexID);
  float y = margin;
  for (const Laid& l : laid) {
    draw.AddText(headless.fonts().prose, toolkit_text_size(headless.fonts().prose, 13), ImVec2(margin, y),
                 IM_COL32(120, 120, 140, 255), l.label.c_str());
    // Moves y from the top of the label to the formula's baseline, from which the frame and the
    // items are placed.
    y += 16 + l.box.ascent;
    // The box's extent, faintly, to see the estimated ascent and descent.
    draw.AddRect(ImVec2(margin, y - l.box.ascent), ImVec2(margin + l.box.width, y + l.box.descent),
                 IM_COL32(200, 210, 240, 255));
    paint_math_box(draw, l.box.items, IM_COL32(20, 20, 30, 255), margin, y);
    y += l.box.descent + margin;
  }
  rasterise(img, draw, tex, tw, th);

  std::vector<unsigned char> out(img.rgb.size());
  // Adding 0.5 rounds to nearest, since the cast truncates: 0.5 becomes 128, and 1.0 gives 255.5,
  // stored as 255.
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<unsigned char>(std::clamp(img.rgb[i], 0.0f, 1.0f) * 255.0f + 0.5f);
  if (!stbi_write_png(argv[1], img.width, img.height, 3, out.data(), img.width * 3)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%zu formulas, %d x %d\n", laid.size(), img.width, img.height);
  return 0;
}
