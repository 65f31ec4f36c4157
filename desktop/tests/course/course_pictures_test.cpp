//===- course_pictures_test.cpp - Thumbnail and contact sheet layout, PNG ---===//
//
// The card documents are compared whole with course_pictures.py's; the PNG
// reader and writer are checked on files they and hand-damaged copies make.
//
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "course/pictures.h"
#include "support/process_util.h"
#include "record/cards.h"

namespace zu::desktop::course {
namespace {

namespace fs = std::filesystem;

struct ThumbRow {
  const char* name;
  std::vector<std::string> lines;
  float size;
  const char* kicker;
  const char* document;
};
const ThumbRow kThumbRows[] = {
#define COURSE_THUMBNAIL_ROWS
#include "data/course_pictures.inc"
#undef COURSE_THUMBNAIL_ROWS
};

struct SheetRow {
  const char* name;
  double length;
  const char* times;  // the "-ss" values, space-separated
  const char* labels;
};
const SheetRow kSheetRows[] = {
#define COURSE_SHEET_ROWS
#include "data/course_pictures.inc"
#undef COURSE_SHEET_ROWS
};

struct LabelRow {
  double seconds;
  const char* label;
};
const LabelRow kLabelRows[] = {
#define COURSE_LABEL_ROWS
#include "data/course_pictures.inc"
#undef COURSE_LABEL_ROWS
};

bool holds(const std::string& text, std::string_view piece) { return text.find(piece) != std::string::npos; }

// [SECTION] The thumbnail card

// The whole card document equals the independent script's, for every layout.
TEST(CoursePictures, ThumbnailDocuments) {
  for (const ThumbRow& row : kThumbRows)
    EXPECT_EQ(thumbnail_document(FittedTitle{row.size, row.lines}, row.kicker), row.document) << row.name;
}

// The positions a course author sees, as the layout promises them.
TEST(CoursePictures, ThumbnailPositions) {
  const std::string one = thumbnail_document({84.0f, {"Weirs"}}, "K");
  EXPECT_TRUE(holds(one, R"(<text x="64" y="297" font-family="Liberation Sans" font-size="32")"));
  EXPECT_TRUE(holds(one, R"(<text x="64" y="406" font-family="Liberation Sans" font-size="84")"));
  EXPECT_TRUE(holds(one, R"(<rect x="64" y="449" width="120")"));

  const std::string two = thumbnail_document({84.0f, {"Open", "Channels"}}, "K");
  EXPECT_TRUE(holds(two, R"(y="250" font-family="Liberation Sans" font-size="32")"));
  EXPECT_TRUE(holds(two, R"(y="360" font-family="Liberation Sans" font-size="84" font-weight="700" fill="#ffffff">Open<)"));
  EXPECT_TRUE(holds(two, R"(y="452" font-family="Liberation Sans" font-size="84" font-weight="700" fill="#ffffff">Channels<)"));
  EXPECT_TRUE(holds(two, R"(<rect x="64" y="495")"));

  const std::string none = thumbnail_document({84.0f, {}}, "");
  EXPECT_TRUE(holds(none, R"(<text x="64" y="343" font-family="Liberation Sans" font-size="32" font-weight="700" fill="#f0347a" letter-spacing="1"></text>)"));
  EXPECT_TRUE(holds(none, R"(<rect x="64" y="403")"));
  EXPECT_FALSE(holds(none, "#ffffff"));

  // Exact halves go to the even neighbour: 321.5, 365.5 and 392.5.
  const std::string tie = thumbnail_document({5.0f, {"a", "b"}}, "k");
  EXPECT_TRUE(holds(tie, R"(y="322" font-family="Liberation Sans" font-size="32")"));
  EXPECT_TRUE(holds(tie, R"(y="366" font-family="Liberation Sans" font-size="5" font-weight="700" fill="#ffffff">b<)"));
  EXPECT_TRUE(holds(tie, R"(<rect x="64" y="392")"));
}

bool title_fits(const std::vector<std::string>& lines, float size) {
  if (lines.size() > 3) return false;
  return std::all_of(lines.begin(), lines.end(), [&](const std::string& l) { return record::measure_text_width(l, true, size) <= 700.0f; });
}

// The title shrinks by 4 px from 84 until it takes three lines no wider than 700 px, and never below 44.
TEST(CoursePictures, ThumbnailTitleFitting) {
  const FittedTitle short_title = fit_thumbnail_title("Weirs and gates");
  EXPECT_EQ(short_title.size, 84.0f);
  EXPECT_EQ(short_title.lines, std::vector<std::string>{"Weirs and gates"});

  EXPECT_EQ(fit_thumbnail_title("").size, 84.0f);
  EXPECT_TRUE(fit_thumbnail_title(" \t ").lines.empty());

  const std::string long_title = "Specific energy, critical depth and the hydraulic jump below a sluice gate in wide channels";
  ASSERT_GT(record::fit_text_lines(long_title, true, 84.0f, 700.0f).size(), 3u);
  const FittedTitle shrunk = fit_thumbnail_title(long_title);
  EXPECT_LT(shrunk.size, 84.0f);
  EXPECT_GE(shrunk.size, 44.0f);
  EXPECT_EQ(static_cast<int>(shrunk.size) % 4, 0);
  EXPECT_TRUE(title_fits(shrunk.lines, shrunk.size));
  EXPECT_FALSE(title_fits(record::fit_text_lines(long_title, true, shrunk.size + 4.0f, 700.0f), shrunk.size + 4.0f));
  EXPECT_EQ(shrunk.lines, record::fit_text_lines(long_title, true, shrunk.size, 700.0f));

  const std::string word = "Pneumonoultramicroscopicsilicovolcanoconiosisandmore";
  ASSERT_GT(record::measure_text_width(word, true, 44.0f), 700.0f);
  const FittedTitle wide = fit_thumbnail_title(word);
  EXPECT_EQ(wide.size, 44.0f);
  EXPECT_EQ(wide.lines, std::vector<std::string>{word});

  // Too many words for three lines even at 44: the size stops there.
  std::string many;
  for (int i = 0; i < 60; ++i) many += "word ";
  const FittedTitle crowded = fit_thumbnail_title(many);
  EXPECT_EQ(crowded.size, 44.0f);
  EXPECT_GT(crowded.lines.size(), 3u);
}

// Pink pixels of the kicker inside its line box.
int kicker_ink(const record::RgbaImage& card) {
  int ink = 0;
  for (std::uint32_t y = 265; y < 305; ++y)
    for (std::uint32_t x = 60; x < 400; ++x) {
      const std::uint8_t* p = &card.rgba[(std::size_t{y} * card.width + x) * 4];
      if (p[3] > 200 && p[0] > 150 && p[1] < 120) ++ink;
    }
  return ink;
}

// A kicker holding "<" and "&" is escaped in the document and drawn.
TEST(CoursePictures, ThumbnailKickerCharacters) {
  const std::string doc = thumbnail_document({84.0f, {"Weirs"}}, "<&>\"'");
  EXPECT_TRUE(holds(doc, R"(letter-spacing="1">&lt;&amp;&gt;&quot;'</text>)"));
  const std::optional<record::RgbaImage> card = record::render_svg_card(doc, 1280, 720);
  ASSERT_TRUE(card.has_value());
  const std::optional<record::RgbaImage> bare = record::render_svg_card(thumbnail_document({84.0f, {"Weirs"}}, ""), 1280, 720);
  ASSERT_TRUE(bare.has_value());
  EXPECT_GT(kicker_ink(*card), 50);
  EXPECT_EQ(kicker_ink(*bare), 0);
}

// [SECTION] The contact sheet

// Times, their "-ss" texts and the label document equal the script's.
TEST(CoursePictures, SheetTimesAndLabels) {
  for (const SheetRow& row : kSheetRows) {
    const auto times = contact_sheet_times(row.length);
    std::string written;
    for (const double t : times) {
      const std::vector<std::string> args = frame_grab_arguments(t, "v.mp4", kSheetScale, "f.png");
      written += (written.empty() ? "" : " ") + args.at(5);
    }
    EXPECT_EQ(written, row.times) << row.name;
    EXPECT_EQ(contact_sheet_labels(times), row.labels) << row.name;
  }
  const auto sixty = contact_sheet_times(60.0);
  EXPECT_EQ(sixty.front(), 1.25);
  EXPECT_EQ(sixty.back(), 58.75);
  EXPECT_EQ(sheet_time_label(sixty.front()), "0:01.2");
  EXPECT_EQ(sheet_time_label(sixty.back()), "0:58.7");
}

// The start of the last frame, cut to the millisecond (exact fractions:
// floor((frames - 1) / fps * 1000)), bounds every grab time: the middle of
// the last slice of a short video lies after it, where no frame is found.
TEST(CoursePictures, GrabTimesStayOnFramesThatExist) {
  const struct {
    std::uint64_t frames;
    std::uint32_t fps;
    std::optional<double> last;
  } starts[] = {{36, 30, 1.166}, {48, 30, 1.566}, {1, 30, 0.0}, {3, 120, 0.016}, {61, 60, 1.0},
                {90, 25, 3.56},  {1099511627776, 7, 157073089682.142}, {0, 30, std::nullopt}, {30, 0, std::nullopt}};
  for (const auto& s : starts) EXPECT_EQ(last_frame_start(s.frames, s.fps), s.last) << s.frames << "/" << s.fps;

  // 1.2 s at 30 fps: only the last slice's middle (1.175) passes 1.166.
  const auto short_lesson = contact_sheet_times(1.2, 1.166);
  EXPECT_EQ(short_lesson[22], 1.125);
  EXPECT_EQ(short_lesson[23], 1.166);
  EXPECT_EQ(contact_sheet_times(1.6, 1.566)[23], 1.566);  // 1.567 without the bound
  EXPECT_EQ(contact_sheet_times(1.6)[23], 1.567);
  // A long video is untouched.
  EXPECT_EQ(contact_sheet_times(60.0, 59.966), contact_sheet_times(60.0));
}

// Tenths are cut, minutes are not wrapped, and impossible times stay in range.
TEST(CoursePictures, SheetTimeLabels) {
  for (const LabelRow& row : kLabelRows) EXPECT_EQ(sheet_time_label(row.seconds), row.label) << row.seconds;
  EXPECT_EQ(sheet_time_label(std::nan("")), "0:00.0");
  EXPECT_EQ(sheet_time_label(-HUGE_VAL), "0:00.0");
  EXPECT_EQ(sheet_time_label(HUGE_VAL), "307445734561825:51.6");
}

// Six columns every 392 px and four rows every 254 px, inside 8 px margins.
TEST(CoursePictures, SheetCells) {
  struct Row {
    std::size_t i;
    std::uint32_t x, y;
  };
  const Row rows[] = {{0, 8, 8}, {1, 400, 8}, {5, 1968, 8}, {6, 8, 262}, {13, 400, 516}, {23, 1968, 770}};
  for (const Row& r : rows) {
    EXPECT_EQ(sheet_cell(r.i).x, r.x) << r.i;
    EXPECT_EQ(sheet_cell(r.i).y, r.y) << r.i;
  }
  // The last frame and its label strip end inside the sheet.
  EXPECT_LE(sheet_cell(23).x + 384 + 8, 2360u);
  EXPECT_LE(sheet_cell(23).y + 216 + 30 + 8, 1024u);
}

// [SECTION] Grab arguments

// Exactly 15 arguments, the picture written once at its own name ("-update
// 1"), and paths that ffmpeg would misread get "./".
TEST(CoursePictures, GrabArguments) {
  EXPECT_EQ(frame_grab_arguments(12.3456, "/v/lesson.mp4", kThumbnailScale, "/w/thumb-frame.png"),
            (std::vector<std::string>{"-y", "-hide_banner", "-loglevel", "error", "-ss", "12.346", "-i", "/v/lesson.mp4",
                                      "-frames:v", "1", "-vf", "scale=1280:720", "-update", "1", "/w/thumb-frame.png"}));
  EXPECT_EQ(frame_grab_arguments(0.0, "-odd.mp4", kSheetScale, "w:x/sheet07.png"),
            (std::vector<std::string>{"-y", "-hide_banner", "-loglevel", "error", "-ss", "0.000", "-i", "./-odd.mp4",
                                      "-frames:v", "1", "-vf", "scale=384:216", "-update", "1", "./w:x/sheet07.png"}));
  EXPECT_EQ(frame_grab_arguments(1.0005, "a", kSheetScale, "b").at(5), "1.000");  // 1.0005 is just below the half
  EXPECT_EQ(frame_grab_arguments(2.5, "a", kSheetScale, "b").at(5), "2.500");
}

// [SECTION] PNG

class CoursePng : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::fresh_folder("zu-course-png"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir_;
};

Picture pattern(std::uint32_t w, std::uint32_t h) {
  Picture p{w, h, {}};
  for (std::uint32_t i = 0; i < w * h * 4; ++i) p.rgba.push_back(static_cast<std::uint8_t>((i * 37 + i / 7) & 0xff));
  return p;
}

// Pictures come back byte for byte; a short or empty buffer is refused.
TEST_F(CoursePng, WriteAndReadBack) {
  Picture p = pattern(2, 2);
  p.rgba.resize(15);
  TextResult<Ok> w = write_png(p, dir_ / "p.png");
  ASSERT_FALSE(w.ok());
  EXPECT_EQ(w.message(), "picture size");
  EXPECT_EQ(write_png(Picture{0, 0, {}}, dir_ / "p.png").message(), "picture size");
  EXPECT_EQ(write_png(Picture{4294967295u, 4294967295u, {1, 2, 3, 4}}, dir_ / "p.png").message(), "picture size");
  EXPECT_TRUE(names().empty());

  p.rgba.push_back(200);
  ASSERT_TRUE(write_png(p, dir_ / "p.png").ok());
  TextResult<Picture> r = read_png(dir_ / "p.png");
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.value().width, 2u);
  EXPECT_EQ(r.value().height, 2u);
  EXPECT_EQ(r.value().rgba, p.rgba);

  // More bytes than needed: the picture is the first w * h * 4.
  Picture longer = pattern(3, 5);
  const std::vector<std::uint8_t> exact = longer.rgba;
  longer.rgba.resize(exact.size() + 9, 7);
  ASSERT_TRUE(write_png(longer, dir_ / "q.png").ok());
  EXPECT_EQ(read_png(dir_ / "q.png").value().rgba, exact);
  // Written over an old file, and no temporary file stays.
  ASSERT_TRUE(write_png(pattern(7, 1), dir_ / "q.png").ok());
  EXPECT_EQ(read_png(dir_ / "q.png").value().width, 7u);
  EXPECT_EQ(names(), (std::vector<std::string>{"p.png", "q.png"}));
}

// Writing into a folder that is not there names the file and the system's reason.
TEST_F(CoursePng, WriteFailure) {
  const fs::path path = dir_ / "missing" / "p.png";
  EXPECT_EQ(write_png(pattern(1, 1), path).message(),
            "could not write " + path.string() + ": No such file or directory (os error 2)");
  EXPECT_EQ(write_png(Picture{0, 3, {1}}, dir_ / "z.png").message(), "could not write " + (dir_ / "z.png").string() + ": the picture has no pixels");
  EXPECT_TRUE(names().empty());
}

std::string file_bytes(const fs::path& p) { return testing::read_text(p); }
void put_bytes(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }
void put_be32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>((v >> (24 - 8 * k)) & 0xff);
}

// Each way a file can fail to be a picture gives its own message.
TEST_F(CoursePng, ReadFailures) {
  const auto read_msg = [&](const fs::path& p) {
    TextResult<Picture> r = read_png(p);
    return r.ok() ? std::string("ok") : r.message();
  };
  const fs::path missing = dir_ / "none.png";
  EXPECT_EQ(read_msg(missing), "could not read " + missing.string() + ": No such file or directory (os error 2)");

  ASSERT_TRUE(write_png(pattern(3, 2), dir_ / "good.png").ok());
  const std::string good = file_bytes(dir_ / "good.png");

  std::string zero = good;
  put_be32(zero, 16, 0);  // width 0 in the header
  put_bytes(dir_ / "zero-width.png", zero);
  EXPECT_EQ(read_msg(dir_ / "zero-width.png"), "empty picture");
  zero = good;
  put_be32(zero, 20, 0);
  put_bytes(dir_ / "zero-height.png", zero);
  EXPECT_EQ(read_msg(dir_ / "zero-height.png"), "empty picture");

  std::string huge = good;
  put_be32(huge, 16, 100000);
  put_be32(huge, 20, 100000);
  put_bytes(dir_ / "huge.png", huge);
  EXPECT_EQ(read_msg(dir_ / "huge.png"), "could not read " + (dir_ / "huge.png").string() + ": a picture of 100000 x 100000 pixels is too large");

  put_bytes(dir_ / "text.png", "GIF89a and then some");
  EXPECT_EQ(read_msg(dir_ / "text.png"), "could not read " + (dir_ / "text.png").string() + ": not a PNG file");
  put_bytes(dir_ / "empty.png", "");
  EXPECT_EQ(read_msg(dir_ / "empty.png"), "could not read " + (dir_ / "empty.png").string() + ": not a PNG file");

  put_bytes(dir_ / "cut.png", good.substr(0, good.size() / 2));
  const std::string cut = read_msg(dir_ / "cut.png");
  EXPECT_EQ(cut.rfind("could not read " + (dir_ / "cut.png").string() + ": ", 0), 0u) << cut;

  EXPECT_EQ(read_msg(dir_), "could not read " + dir_.string() + ": Is a directory (os error 21)");
}

// Random and damaged files give a picture or one message, never a crash.
TEST_F(CoursePng, FuzzRead) {
#if defined(ZU_SANITIZED_BUILD)
  constexpr int kRounds = 600;
#else
  constexpr int kRounds = 3000;
#endif
  ASSERT_TRUE(write_png(pattern(9, 7), dir_ / "seed.png").ok());
  const std::string seed = file_bytes(dir_ / "seed.png");
  std::mt19937 rng(75);
  const fs::path path = dir_ / "fuzz.png";
  int decoded = 0;
  for (int i = 0; i < kRounds; ++i) {
    std::string bytes;
    switch (i % 4) {
      case 0:  // noise, sometimes behind the signature
        bytes.resize(rng() % 200);
        for (char& c : bytes) c = static_cast<char>(rng());
        if (rng() % 2 == 0) bytes = seed.substr(0, 8) + bytes;
        break;
      case 1:  // bit flips
        bytes = seed;
        for (int k = 1 + static_cast<int>(rng() % 6); k > 0; --k) bytes[rng() % bytes.size()] ^= static_cast<char>(1u << (rng() % 8));
        break;
      case 2:  // cut short
        bytes = seed.substr(0, rng() % seed.size());
        break;
      default:  // header fields rewritten
        bytes = seed;
        put_be32(bytes, 16 + 4 * (rng() % 2), static_cast<std::uint32_t>(rng()) >> (rng() % 32));
        bytes[24 + rng() % 5] = static_cast<char>(rng());
        break;
    }
    put_bytes(path, bytes);
    TextResult<Picture> r = read_png(path);
    if (r.ok()) {
      ++decoded;
      EXPECT_EQ(r.value().rgba.size(), std::size_t{r.value().width} * r.value().height * 4);
      continue;
    }
    const std::string& m = r.message();
    EXPECT_TRUE(m.rfind("could not read ", 0) == 0 || m == "empty picture" || m == "picture") << i << ": " << m;
  }
  EXPECT_GT(decoded, 0);
}

// [SECTION] Drawing one picture over another

// Premultiplied source over, cut at every edge of the target.
TEST(CoursePictures, DrawOver) {
  Picture target{3, 2, {}};
  for (int i = 0; i < 6; ++i) target.rgba.insert(target.rgba.end(), {200, 100, 50, 255});
  // Transparent, opaque, and half-covering premultiplied pixels.
  const std::vector<std::uint8_t> src = {0, 0, 0, 0,  10, 20, 30, 255,  64, 0, 32, 128,
                                         0, 0, 0, 0,  0, 0, 0, 0,       0, 0, 0, 0};
  draw_over(target, src.data(), 3, 2, 0, 0);
  const std::vector<std::uint8_t> expected_row0 = {200, 100, 50, 255, 10, 20, 30, 255, 64 + 100, 50, 32 + 25, 128 + 127};
  EXPECT_EQ(std::vector<std::uint8_t>(target.rgba.begin(), target.rgba.begin() + 12), expected_row0);
  EXPECT_EQ(target.rgba[12], 200);

  // Offsets outside the target on every side draw only the overlap.
  Picture canvas{2, 2, std::vector<std::uint8_t>(16, 0)};
  const std::vector<std::uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  draw_over(canvas, red.data(), 2, 2, -1, -1);
  EXPECT_EQ(canvas.rgba[0], 255);
  EXPECT_EQ(canvas.rgba[4], 0);
  draw_over(canvas, red.data(), 2, 2, 1, 1);
  EXPECT_EQ(canvas.rgba[12], 255);
  EXPECT_EQ(canvas.rgba[8], 0);
  draw_over(canvas, red.data(), 2, 2, 5, 0);
  draw_over(canvas, red.data(), 2, 2, 0, -9);
  EXPECT_EQ(canvas.rgba[4], 0);
}

} // namespace
} // namespace zu::desktop::course
