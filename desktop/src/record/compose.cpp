//===- compose.cpp - Composing a recording's frames -----------------------===//

#include "record/compose.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include <fmt/format.h>

#include "record/frames.h"

namespace zu::desktop::record {

namespace {

// The arrow with its tip at (0, 0), y down, in arrow units.
constexpr std::array<FramePoint, 7> kArrow{{{0.0f, 0.0f},
                                            {0.0f, 25.0f},
                                            {6.0f, 19.5f},
                                            {10.5f, 29.0f},
                                            {14.5f, 27.2f},
                                            {10.2f, 18.0f},
                                            {18.0f, 18.0f}}};
constexpr float kArrowUnit = 1.25f;

// The control points of a quarter circle drawn as one cubic lie this far
// along the edges, in radii.
constexpr double kQuarterCircle = 0.5522848;

std::uint64_t derived_count(float seconds, std::uint32_t fps) {
  const float n = std::round(seconds * static_cast<float>(fps));
  return n < 1.0f ? 1 : static_cast<std::uint64_t>(n);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// What the overlays come to for this frame: which to draw and how
// strongly. The key names everything the frame shows, so that two frames
// with one key are the same picture.
struct FramePlan {
  std::string key;
  std::optional<float> ring;     // strength
  std::optional<float> click;    // progress
  std::optional<float> caption;  // opacity
  std::optional<float> fade;     // opacity, before clamping
};

// The window's picture and the part of it in view, and the pointer. The
// shortest round-trip text of a float changes with the float.
std::string view_key(const Recorder& r) {
  const WindowRect& v = r.view_rect;
  std::string key = fmt::format("{}:{},{},{},{}", r.picture_serial, v[0], v[1], v[2], v[3]);
  if (r.pointer) key += fmt::format(":p{},{}", (*r.pointer)[0], (*r.pointer)[1]);
  else key += ":-";
  return key;
}

// The highlight ring fades in and out over its ramp.
void plan_ring(const Recorder& r, const EffectLengths& lengths, std::uint64_t c, FramePlan& plan) {
  if (!r.highlight || r.highlight->start_frame > c || c >= r.highlight->end_frame) return;
  const HighlightRing& h = *r.highlight;
  const std::uint64_t k = std::min(std::min(c - h.start_frame, lengths.ramp), std::min(h.end_frame - c, lengths.ramp));
  const float t = static_cast<float>(k) / static_cast<float>(lengths.ramp);
  plan.ring = t;
  plan.key += fmt::format(":ring{},{},{},{}:{:.3f}", h.rect[0], h.rect[1], h.rect[2], h.rect[3], t);
}

// The click mark grows over its length. A mark set for a frame still to
// come waits for it (its age would otherwise be negative).
void plan_click(const Recorder& r, const EffectLengths& lengths, std::uint64_t c, FramePlan& plan) {
  if (!r.click_mark || r.click_mark->frame > c || c - r.click_mark->frame >= lengths.click) return;
  const std::uint64_t age = c - r.click_mark->frame;
  plan.click = static_cast<float>(age) / static_cast<float>(lengths.click);
  plan.key += fmt::format(":click{}", age);
}

// The caption card moves a step toward its raised or low place each frame,
// and fades in and out over its ramp while it shows.
void plan_caption(Recorder& r, const EffectLengths& lengths, std::uint64_t c, FramePlan& plan) {
  if (!r.caption_overlay) return;
  CaptionOverlay& cap = *r.caption_overlay;
  const bool shown = cap.start_frame <= c && c < cap.end_frame;
  const float target = target_near_caption(r, cap.card.width, cap.card.height, cap.x, cap.y_low) ? 1.0f : 0.0f;
  // Steps toward the target; a remainder under half a step is float noise
  // from adding the step n times, so the n-th step lands on the target.
  const float step = 1.0f / static_cast<float>(lengths.raise_steps);
  float raise = cap.raise;
  if (target > raise) raise = raise + step >= target - step / 2 ? target : raise + step;
  else if (target < raise) raise = raise - step <= target + step / 2 ? target : raise - step;
  cap.raise = clamp01(raise);
  if (!shown) return;
  const std::uint64_t k =
      std::min(std::min(c - cap.start_frame + 1, lengths.ramp), std::min(cap.end_frame - c, lengths.ramp));
  const float t = static_cast<float>(k) / static_cast<float>(lengths.ramp);
  plan.caption = t;
  plan.key += fmt::format(":cap{}:{}:{:.3f}:{:.3f}", cap.start_frame, cap.end_frame, t, cap.raise);
}

// The title card just left fades out over the frames after it; then it is
// let go.
void plan_title_fade(Recorder& r, const EffectLengths& lengths, std::uint64_t c, FramePlan& plan) {
  if (!r.title_fade) return;
  const double since = static_cast<double>(c) - static_cast<double>(r.title_fade->ended_at);
  if (since < static_cast<double>(lengths.title_fade)) {
    const float a = static_cast<float>(1.0 - (since + 1.0) / static_cast<double>(lengths.title_fade + 1));
    plan.fade = a;
    plan.key += fmt::format(":fade{:.4f}", a);
  } else {
    r.title_fade.reset();
  }
}

FramePlan plan_frame(Recorder& r) {
  const EffectLengths lengths = effect_lengths(r.fps);
  const std::uint64_t c = r.frame_count;
  FramePlan plan;
  plan.key = view_key(r);
  plan_ring(r, lengths, c, plan);
  plan_click(r, lengths, c, plan);
  plan_caption(r, lengths, c, plan);
  plan_title_fade(r, lengths, c, plan);
  // The overlays take the cards' theme colours.
  plan.key += r.dark_cards ? ":d" : ":l";
  return plan;
}

// Cairo's ARGB32 is a native-endian word: B, G, R, A in memory on a
// little-endian machine. The frames are R, G, B, A, so on such a machine
// cairo draws straight onto them with red and blue of every colour swapped;
// compositing works channel by channel, so the swap holds throughout, and an
// opaque frame is the same premultiplied or not. A big-endian machine
// reorders the bytes around the drawing.
constexpr bool kCairoOrderIsRgba = std::endian::native == std::endian::little;

void rgba_to_cairo(std::span<std::uint8_t> pixels) {
  if constexpr (!kCairoOrderIsRgba) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
      // R G B A -> A B G R, the word 0xAARRGGBB read with R, B swapped.
      std::swap(pixels[i], pixels[i + 3]);
      std::swap(pixels[i + 1], pixels[i + 2]);
    }
  }
}
void cairo_to_rgba(std::span<std::uint8_t> pixels) { rgba_to_cairo(pixels); }

// Sets a colour given as R, G, B bytes and an alpha byte.
void set_colour(cairo_t* cr, std::array<std::uint8_t, 3> rgb, double alpha_byte) {
  cairo_set_source_rgba(cr, rgb[2] / 255.0, rgb[1] / 255.0, rgb[0] / 255.0, alpha_byte / 255.0);
}

double alpha_byte(float v) { return std::trunc(std::clamp(static_cast<double>(v), 0.0, 255.0)); }

class FrameCanvas {
 public:
  FrameCanvas(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height) : frame_(frame) {
    if (width == 0 || height == 0 || frame.size() < std::size_t{width} * height * 4) return;
    rgba_to_cairo(frame_);
    surface_ = cairo_image_surface_create_for_data(frame.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                   static_cast<int>(height), static_cast<int>(width * 4));
    if (cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS) cr_ = cairo_create(surface_);
    if (cr_ && cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
      cairo_destroy(cr_);
      cr_ = nullptr;
    }
    if (cr_) {
      cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
      cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    }
  }
  ~FrameCanvas() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) {
      cairo_surface_flush(surface_);
      cairo_surface_destroy(surface_);
      cairo_to_rgba(frame_);
    }
  }
  FrameCanvas(const FrameCanvas&) = delete;
  FrameCanvas& operator=(const FrameCanvas&) = delete;

  // Null when the frame cannot be drawn on (then nothing is drawn).
  cairo_t* cr() const { return cr_; }

 private:
  std::span<std::uint8_t> frame_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

void stroke_style(cairo_t* cr, double width, cairo_line_join_t join) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, join);
  cairo_set_miter_limit(cr, 4.0);
}

// A view of no size (never made by zooming) maps points to infinities.
bool finite(FramePoint p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

void draw_ring(cairo_t* cr, const Recorder& r, const WindowRect& rect, float t, float s) {
  const FramePoint a = window_to_frame(r, {rect[0], rect[1]});
  const FramePoint b = window_to_frame(r, {rect[0] + rect[2], rect[1] + rect[3]});
  if (!finite(a) || !finite(b)) return;
  // The rectangle on the frame, with room around it.
  const double p = 6.0 * s;
  const double left = a[0] - p, top = a[1] - p;
  const double w = b[0] - a[0] + 2 * p, h = b[1] - a[1] + 2 * p;
  // Rounded corners, each a quarter circle drawn as one cubic.
  double rad = std::min({10.0 * s, w / 2, h / 2});
  if (!(rad > 0)) rad = 0;
  const double k = kQuarterCircle * rad;
  cairo_new_path(cr);
  cairo_move_to(cr, left + rad, top);
  cairo_line_to(cr, left + w - rad, top);
  cairo_curve_to(cr, left + w - rad + k, top, left + w, top + rad - k, left + w, top + rad);
  cairo_line_to(cr, left + w, top + h - rad);
  cairo_curve_to(cr, left + w, top + h - rad + k, left + w - rad + k, top + h, left + w - rad, top + h);
  cairo_line_to(cr, left + rad, top + h);
  cairo_curve_to(cr, left + rad - k, top + h, left, top + h - rad + k, left, top + h - rad);
  cairo_line_to(cr, left, top + rad);
  cairo_curve_to(cr, left, top + rad - k, left + rad - k, top, left + rad, top);
  cairo_close_path(cr);
  // A faint wide stroke under a strong narrow one, in the accent colour.
  const std::array<std::uint8_t, 3> accent = accent_colour(r.dark_cards);
  stroke_style(cr, 9.0 * s, CAIRO_LINE_JOIN_MITER);
  set_colour(cr, accent, alpha_byte(t * 70.0f));
  cairo_stroke_preserve(cr);
  stroke_style(cr, 3.0 * s, CAIRO_LINE_JOIN_MITER);
  set_colour(cr, accent, alpha_byte(t * 255.0f));
  cairo_stroke(cr);
}

void draw_click(cairo_t* cr, const Recorder& r, float u, float s) {
  const FramePoint centre = window_to_frame(r, r.click_mark->point);
  if (!finite(centre)) return;
  cairo_new_path(cr);
  cairo_arc(cr, centre[0], centre[1], (10.0 + 26.0 * u) * s, 0.0, 2.0 * std::numbers::pi);
  cairo_close_path(cr);
  stroke_style(cr, 3.5 * s, CAIRO_LINE_JOIN_MITER);
  set_colour(cr, accent_colour(r.dark_cards), alpha_byte((1.0f - u) * 220.0f));
  cairo_stroke(cr);
}

void arrow_path(cairo_t* cr, const std::vector<FramePoint>& points) {
  cairo_new_path(cr);
  cairo_move_to(cr, points[0][0], points[0][1]);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i][0], points[i][1]);
  cairo_close_path(cr);
}

void draw_pointer(cairo_t* cr, const Recorder& r, float s) {
  const FramePoint tip = window_to_frame(r, *r.pointer);
  if (!finite(tip)) return;
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Its shadow, a little down and to the right.
  arrow_path(cr, pointer_path(s, tip, {2.0f * s, 3.0f * s}));
  set_colour(cr, {0, 0, 0}, 70);
  cairo_fill(cr);
  // The white arrow, then its dark outline.
  arrow_path(cr, pointer_path(s, tip, {0.0f, 0.0f}));
  set_colour(cr, {255, 255, 255}, 255);
  cairo_fill_preserve(cr);
  stroke_style(cr, 1.6 * s, CAIRO_LINE_JOIN_ROUND);
  set_colour(cr, {20, 20, 28}, 255);
  cairo_stroke(cr);
}

// The picture as a cairo source. On a little-endian machine the card's
// bytes are used where they are: cairo only reads a source surface.
class PictureSource {
 public:
  explicit PictureSource(const RgbaImage& picture) {
    const int w = static_cast<int>(picture.width), h = static_cast<int>(picture.height);
    std::uint8_t* data = const_cast<std::uint8_t*>(picture.rgba.data());
    if constexpr (!kCairoOrderIsRgba) {
      copy_ = picture.rgba;
      rgba_to_cairo(copy_);
      data = copy_.data();
    }
    surface_ = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, w, h, w * 4);
  }
  ~PictureSource() { cairo_surface_destroy(surface_); }
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

  cairo_surface_t* surface() const {
    return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS ? surface_ : nullptr;
  }

 private:
  std::vector<std::uint8_t> copy_;
  cairo_surface_t* surface_ = nullptr;
};

bool picture_is_whole(const RgbaImage& p) {
  return p.width > 0 && p.height > 0 && p.width <= 32767 && p.height <= 32767 &&
         p.rgba.size() >= std::size_t{p.width} * p.height * 4;
}

void paint_picture(cairo_t* cr, std::uint32_t width, std::uint32_t height, const RgbaImage& picture, std::int32_t x,
                   std::int32_t y, float opacity) {
  if (!picture_is_whole(picture)) return;
  // Nothing of it on the frame: offsets far out would only strain cairo's
  // fixed-point coordinates.
  const std::int64_t left = x, top = y;
  if (left >= std::int64_t{width} || top >= std::int64_t{height} || left + picture.width <= 0 ||
      top + picture.height <= 0) {
    return;
  }
  const PictureSource source(picture);
  if (!source.surface()) return;
  cairo_save(cr);
  cairo_set_source_surface(cr, source.surface(), x, y);
  cairo_paint_with_alpha(cr, clamp01(opacity));
  // Drops the context's hold on the source before the source goes.
  cairo_restore(cr);
}

std::int32_t round_to_pixel(float v) {
  const float r = std::round(v);
  // Far outside the frame either way; cairo cuts it off.
  if (!(r > -2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
  if (r >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

} // namespace

EffectLengths effect_lengths(std::uint32_t fps) {
  return {derived_count(0.25f, fps), derived_count(0.35f, fps), derived_count(0.35f, fps), derived_count(0.5f, fps)};
}

float frame_scale(const Recorder& r) { return static_cast<float>(r.frame_height) / 1080.0f; }

std::array<std::uint8_t, 3> accent_colour(bool dark_cards) {
  return dark_cards ? std::array<std::uint8_t, 3>{0xf0, 0x34, 0x7a} : std::array<std::uint8_t, 3>{0xc8, 0x15, 0x5a};
}

FramePoint window_to_frame(const Recorder& r, std::array<float, 2> point) {
  const WindowRect& v = r.view_rect;
  return {(point[0] - v[0]) / v[2] * static_cast<float>(r.frame_width),
          (point[1] - v[1]) / v[3] * static_cast<float>(r.frame_height)};
}

std::vector<FramePoint> pointer_path(float scale, FramePoint tip, FramePoint offset) {
  std::vector<FramePoint> points;
  points.reserve(kArrow.size());
  const float unit = kArrowUnit * scale;
  for (const FramePoint& p : kArrow) points.push_back({tip[0] + offset[0] + p[0] * unit, tip[1] + offset[1] + p[1] * unit});
  return points;
}

bool target_near_caption(const Recorder& r, std::uint32_t card_width, std::uint32_t card_height, std::int32_t x,
                         float y_low) {
  if (!r.pointer_target) return false;
  const WindowRect& t = *r.pointer_target;
  const FramePoint a = window_to_frame(r, {t[0], t[1]});
  const FramePoint b = window_to_frame(r, {t[0] + t[2], t[1] + t[3]});
  const float m = 12.0f * frame_scale(r);
  const float left = static_cast<float>(x);
  return b[0] > left - m && a[0] < left + static_cast<float>(card_width) + m &&
         a[1] < y_low + static_cast<float>(card_height) + m && b[1] > y_low - m;
}

void draw_picture(std::span<std::uint8_t> frame, std::uint32_t width, std::uint32_t height, const RgbaImage& picture,
                  std::int32_t x, std::int32_t y, float opacity) {
  if (!picture_is_whole(picture)) return;
  const FrameCanvas canvas(frame, width, height);
  if (canvas.cr()) paint_picture(canvas.cr(), width, height, picture, x, y, opacity);
}

TextResult<Ok> record_frame(Recorder& r) {
  FramePlan plan = plan_frame(r);
  // Fast path: a still scene repeats the last frame's bytes as they are.
  if (r.last_frame && plan.key == r.last_key) return write_last_frame_again(r);
  // The window's picture fitted to the frame, and the overlays over it.
  std::vector<std::uint8_t> frame = fit_frame(r);
  {
    const FrameCanvas canvas(frame, r.frame_width, r.frame_height);
    if (cairo_t* cr = canvas.cr()) {
      const float s = frame_scale(r);
      if (plan.ring) draw_ring(cr, r, r.highlight->rect, *plan.ring, s);
      if (plan.click) draw_click(cr, r, *plan.click, s);
      if (r.pointer && r.draw_pointer) draw_pointer(cr, r, s);
      if (plan.fade) paint_picture(cr, r.frame_width, r.frame_height, r.title_fade->card, 0, 0, clamp01(*plan.fade));
      if (plan.caption) {
        const CaptionOverlay& cap = *r.caption_overlay;
        const float raise = clamp01(cap.raise);
        const float e = (3.0f - 2.0f * raise) * raise * raise;
        const std::int32_t y = round_to_pixel(cap.y_low + (cap.y_high - cap.y_low) * e);
        paint_picture(cr, r.frame_width, r.frame_height, cap.card, cap.x, y, *plan.caption);
      }
    }
  }
  return write_frame(r, std::move(frame), std::move(plan.key));
}

namespace {

// Where one column (or row) of the frame samples the picture: the two
// nearest pixels and the weight of the far one.
struct Tap {
  std::size_t near = 0, far = 0;
  double f = 0;
};

// The taps of the `n` columns (or rows) of the frame over the part of a
// picture side of `size` pixels that the view shows.
std::vector<Tap> sample_taps(std::uint32_t n, std::uint32_t size, float origin, float extent) {
  std::vector<Tap> t(n);
  const double step = static_cast<double>(extent) * size / n;
  const double start = static_cast<double>(origin) * size;
  const double last = size - 1.0;
  for (std::uint32_t i = 0; i < n; ++i) {
    double pos = (i + 0.5) * step + start - 0.5;
    // NaN (a view of zero size read as 0/0) samples the first pixel.
    pos = pos > 0 ? std::min(pos, last) : 0.0;
    const double p0 = std::floor(pos);
    t[i].near = static_cast<std::size_t>(p0);
    t[i].far = std::min(t[i].near + 1, static_cast<std::size_t>(size - 1));
    t[i].f = pos - p0;
  }
  return t;
}

// The frame's pixels blended from the picture's rows across, then down.
// Each picture row is blended across once and kept while the frame's rows
// still sample it (a zoomed view samples every row several times); the
// sums are the same products in the same order either way.
void blend_rows(const std::vector<std::uint8_t>& picture, std::uint32_t picture_width, const std::vector<Tap>& xs,
                const std::vector<Tap>& ys, std::vector<std::uint8_t>& out) {
  const std::size_t W = xs.size();
  struct Across {
    std::size_t row = static_cast<std::size_t>(-1);
    std::vector<double> values;
  };
  Across kept[2];
  kept[0].values.resize(W * 4);
  kept[1].values.resize(W * 4);
  const std::size_t row_bytes = std::size_t{picture_width} * 4;
  const auto across = [&](std::size_t row, const Across* keep) -> const std::vector<double>& {
    for (Across& k : kept) {
      if (k.row == row) return k.values;
    }
    Across& k = &kept[0] == keep ? kept[1] : kept[0];
    const std::uint8_t* src = picture.data() + row * row_bytes;
    double* dst = k.values.data();
    for (std::size_t i = 0; i < W; ++i) {
      const std::uint8_t* p0 = src + xs[i].near * 4;
      const std::uint8_t* p1 = src + xs[i].far * 4;
      const double fx = xs[i].f, gx = 1 - fx;
      for (int ch = 0; ch < 4; ++ch) *dst++ = p1[ch] * fx + p0[ch] * gx;
    }
    k.row = row;
    return k.values;
  };
  std::uint8_t* o = out.data();
  for (const Tap& y : ys) {
    const std::vector<double>& top = across(y.near, nullptr);
    const Across* holding_top = kept[0].row == y.near ? &kept[0] : &kept[1];
    const std::vector<double>& bottom = across(y.far, holding_top);
    const double fy = y.f, gy = 1 - fy;
    for (std::size_t k = 0; k < top.size(); ++k) {
      const double val = bottom[k] * fy + top[k] * gy + 0.5;
      *o++ = static_cast<std::uint8_t>(std::clamp(val, 0.0, 255.0));
    }
  }
}

} // namespace

std::vector<std::uint8_t> fit_frame(const Recorder& r) {
  const std::uint32_t W = r.frame_width, H = r.frame_height;
  const std::uint32_t pw = r.picture_width, ph = r.picture_height;
  const std::size_t frame_bytes = std::size_t{W} * H * 4;
  const WindowRect& v = r.view_rect;
  // Fast path: the whole picture at the frame's size is the frame.
  if (v == WindowRect{0.0f, 0.0f, 1.0f, 1.0f} && pw == W && ph == H && r.picture.size() == frame_bytes) {
    return r.picture;
  }
  std::vector<std::uint8_t> out(frame_bytes, 0);
  // No window picture sampled: opaque black (the recorder never holds one).
  if (pw == 0 || ph == 0 || r.picture.size() < std::size_t{pw} * ph * 4) {
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
  }
  // Bilinear. The sample positions depend only on the column or only on the
  // row.
  const std::vector<Tap> xs = sample_taps(W, pw, v[0], v[2]);
  const std::vector<Tap> ys = sample_taps(H, ph, v[1], v[3]);
  blend_rows(r.picture, pw, xs, ys, out);
  return out;
}

} // namespace zu::desktop::record
