//===- fonts_test.cpp - Tests of the embedded fonts and the two font sets --===//
//
// The embedded fonts and the two font sets: what each set loads, the family
// each generic name means, and that fontconfig, given a set, resolves the
// families the figures and cards ask for to those faces.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <unistd.h>

#include <filesystem>
#include <tuple>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "data/fonts.h"

namespace zu::desktop {
namespace {

// The family and style names stored in each file's own name table.
TEST(EmbeddedFonts, NineFilesWithTheirOwnNames) {
  // Expected values, listed in the order embedded_fonts() must return them, because the loop below
  // pairs the two by index.
  struct Row {
    const char* name;
    const char* family;
    const char* style;
  };
  const std::vector<Row> rows{
      {"Liberation Sans Regular", "Liberation Sans", "Regular"}, {"Liberation Sans Bold", "Liberation Sans", "Bold"},
      {"DejaVu Sans Book", "DejaVu Sans", "Book"},               {"DejaVu Sans Bold", "DejaVu Sans", "Bold"},
      {"DejaVu Sans Mono Book", "DejaVu Sans Mono", "Book"},     {"DejaVu Serif Book", "DejaVu Serif", "Book"},
      {"DejaVu Serif Italic", "DejaVu Serif", "Italic"},         {"DejaVu Serif Bold", "DejaVu Serif", "Bold"},
      {"Noto Sans Mono Regular", "Noto Sans Mono", "Regular"},
  };
  // A fatal check, since a shorter list would make the indexing in the loop run past its end.
  ASSERT_EQ(embedded_fonts().size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const EmbeddedFont& f = embedded_fonts()[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(f.name, rows[i].name);
    EXPECT_EQ(f.family, rows[i].family);
    // A TrueType file starts with the sfnt version 0x00010000.
    ASSERT_GT(f.bytes.size(), 300000u);
    // The explicit length 4 is needed because the literal begins with a NUL; built from the bare
    // pointer, the view would be empty.
    EXPECT_EQ(f.bytes.substr(0, 4), std::string_view("\0\1\0\0", 4));
    // fontconfig queries a font by path, so the bytes go to disk first. The process id keeps
    // parallel test processes apart, and every row reuses the same path.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zu-font-" + std::to_string(::getpid()) + ".ttf");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // fontconfig opens the file.
    std::ofstream(file, std::ios::binary).write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    int count = 0;
    // Index 0 asks for the first face in the file. The returned pattern belongs to the caller.
    FcPattern* p = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
    ASSERT_NE(p, nullptr);
    // Both pointers will refer to strings inside the pattern, so they must be compared before
    // FcPatternDestroy.
    FcChar8* family = nullptr;
    FcChar8* style = nullptr;
    ASSERT_EQ(FcPatternGetString(p, FC_FAMILY, 0, &family), FcResultMatch);
    ASSERT_EQ(FcPatternGetString(p, FC_STYLE, 0, &style), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), rows[i].family);
    EXPECT_STREQ(reinterpret_cast<const char*>(style), rows[i].style);
    FcPatternDestroy(p);
    std::filesystem::remove(file);
  }
}

// A fontconfig configuration holding only a set's faces and its aliases.
class SetConfig {
 public:
  // The tag separates the directories of two sets used in one process, and the process id
  // separates processes. ok_ gathers the result of each step, so one failure makes the whole
  // configuration count as failed.
  explicit SetConfig(const FontSet& set, const std::string& tag) {
    dir_ = std::filesystem::temp_directory_path() / ("zu-fonts-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // A newly created configuration holds no fonts, so the machine's installed fonts cannot
    // influence a match.
    config_ = FcConfigCreate();
    const std::string xml = fontconfig_aliases(set);
    ok_ = FcConfigParseAndLoadFromMemory(config_, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue);
    for (const FontFace& face : set.faces) {
      const std::filesystem::path file = dir_ / face.file;
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(face.data.data()),
                                                  static_cast<std::streamsize>(face.data.size()));
      // After a first failure the short circuit skips the remaining adds, though the files are
      // still written.
      ok_ = ok_ && FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(file.c_str()));
    }
    // Built last, once the aliases and all the faces are in the configuration.
    ok_ = ok_ && FcConfigBuildFonts(config_);
  }
  // The configuration goes first, because it refers to font files in the directory removed next.
  ~SetConfig() {
    FcConfigDestroy(config_);
    std::filesystem::remove_all(dir_);
  }
  bool ok() const { return ok_; }

  // The family and style fontconfig picks for a family list and a weight.
  std::pair<std::string, std::string> match(const std::vector<std::string>& families, int weight) {
    FcPattern* pat = FcPatternCreate();
    // Each name is appended, so the order of the list is the order of preference.
    for (const std::string& f : families) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, weight);
    // FcFontMatch expects a pattern that has been through both substitutions. This first one
    // applies the set's aliases, turning names such as sans-serif into real families.
    FcConfigSubstitute(config_, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    // The result is a new pattern to destroy here. Its strings are copied into out before that,
    // and when nothing is found both halves of the pair stay empty.
    FcPattern* found = FcFontMatch(config_, pat, &result);
    std::pair<std::string, std::string> out;
    FcChar8* s = nullptr;
    if (found && FcPatternGetString(found, FC_FAMILY, 0, &s) == FcResultMatch) out.first = reinterpret_cast<char*>(s);
    if (found && FcPatternGetString(found, FC_STYLE, 0, &s) == FcResultMatch) out.second = reinterpret_cast<char*>(s);
    if (found) FcPatternDestroy(found);
    FcPatternDestroy(pat);
    return out;
  }

 private:
  std::filesystem::path dir_;
  FcConfig* config_ = nullptr;
  bool ok_ = false;
};

// Pins the set's order, weights and generic names. Serif deliberately expects the sans family, as
// the set holds no serif face.
TEST(FontSets, FigureSetLoadsDejaVuAndNamesItsFamilies) {
  const FontSet& set = load_figure_fonts();
  ASSERT_EQ(set.faces.size(), 3u);
  EXPECT_EQ(set.faces[0].family, "DejaVu Sans");
  EXPECT_EQ(set.faces[0].weight, 400);
  EXPECT_EQ(set.faces[1].family, "DejaVu Sans");
  EXPECT_EQ(set.faces[1].weight, 700);
  EXPECT_EQ(set.faces[2].family, "DejaVu Sans Mono");
  // Each face owns its copy of the file's bytes.
  EXPECT_EQ(set.faces[0].data.size(), embedded_font("DejaVu Sans Book").bytes.size());
  // Equal sizes with different addresses show a copy and not a view of the embedded bytes.
  EXPECT_NE(static_cast<const void*>(set.faces[0].data.data()),
            static_cast<const void*>(embedded_font("DejaVu Sans Book").bytes.data()));
  EXPECT_EQ(set.default_family, "DejaVu Sans");
  EXPECT_EQ(set.sans_serif, "DejaVu Sans");
  EXPECT_EQ(set.serif, "DejaVu Sans");
  EXPECT_EQ(set.monospace, "DejaVu Sans Mono");
  // Generic families the set does not set keep the database's defaults.
  EXPECT_EQ(set.cursive, "Comic Sans MS");
}

TEST(FontSets, CardSetLoadsLiberationThenDejaVu) {
  const FontSet& set = load_card_fonts();
  ASSERT_EQ(set.faces.size(), 4u);
  const std::vector<std::pair<std::string, int>> order{
      {"Liberation Sans", 400}, {"Liberation Sans", 700}, {"DejaVu Sans", 400}, {"DejaVu Sans", 700}};
  // The order matters as well as the content: Liberation Sans comes before DejaVu Sans, regular
  // before bold.
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(set.faces[i].family, order[i].first);
    EXPECT_EQ(set.faces[i].weight, order[i].second);
  }
  EXPECT_EQ(set.default_family, "Liberation Sans");
  // Generic families the set does not set keep the database's defaults.
  EXPECT_EQ(set.serif, "Times New Roman");
  EXPECT_EQ(set.monospace, "Courier New");
}

TEST(FontSets, FontconfigResolvesTheFigureFamilies) {
  SetConfig fc(load_figure_fonts(), "figure");
  ASSERT_TRUE(fc.ok());
  // Each row holds the requested families, the requested weight, then the expected family and
  // style. Menlo and Consolas are not in the set, so that row falls through to monospace, and
  // "Sans-Serif" shows that letter case is ignored.
  const std::vector<std::tuple<std::vector<std::string>, int, std::string, std::string>> rows{
      {{"zu-default"}, FC_WEIGHT_REGULAR, "DejaVu Sans", "Book"},
      {{"system-ui", "sans-serif"}, FC_WEIGHT_REGULAR, "DejaVu Sans", "Book"},
      {{"system-ui", "sans-serif"}, FC_WEIGHT_BOLD, "DejaVu Sans", "Bold"},
      {{"ui-monospace", "Menlo", "Consolas", "monospace"}, FC_WEIGHT_REGULAR, "DejaVu Sans Mono", "Book"},
      {{"serif"}, FC_WEIGHT_REGULAR, "DejaVu Sans", "Book"},
      {{"Sans-Serif"}, FC_WEIGHT_REGULAR, "DejaVu Sans", "Book"},
      {{"DejaVu Sans Mono", "serif"}, FC_WEIGHT_REGULAR, "DejaVu Sans Mono", "Book"},
      // No bold face of the mono family: its one face.
      {{"DejaVu Sans Mono"}, FC_WEIGHT_BOLD, "DejaVu Sans Mono", "Book"},
  };
  for (const auto& [families, weight, family, style] : rows) {
    const auto got = fc.match(families, weight);
    EXPECT_EQ(got.first, family) << families[0];
    EXPECT_EQ(got.second, style) << families[0];
  }
}

TEST(FontSets, FontconfigResolvesTheCardFamilies) {
  SetConfig fc(load_card_fonts(), "card");
  ASSERT_TRUE(fc.ok());
  // "Nowhere Sans" has no face, so the next name in its list decides. The light request gets Book
  // because the family has only a regular and a bold face, and regular is the nearer weight.
  const std::vector<std::tuple<std::vector<std::string>, int, std::string, std::string>> rows{
      {{"zu-default"}, FC_WEIGHT_REGULAR, "Liberation Sans", "Regular"},
      {{"sans-serif"}, FC_WEIGHT_REGULAR, "Liberation Sans", "Regular"},
      {{"sans-serif"}, FC_WEIGHT_BOLD, "Liberation Sans", "Bold"},
      {{"DejaVu Sans"}, FC_WEIGHT_REGULAR, "DejaVu Sans", "Book"},
      {{"DejaVu Sans"}, FC_WEIGHT_BOLD, "DejaVu Sans", "Bold"},
      {{"Liberation Sans", "DejaVu Sans"}, FC_WEIGHT_BOLD, "Liberation Sans", "Bold"},
      {{"Nowhere Sans", "DejaVu Sans"}, FC_WEIGHT_REGULAR, "DejaVu Sans", "Book"},
      {{"DejaVu Sans"}, FC_WEIGHT_LIGHT, "DejaVu Sans", "Book"},
  };
  for (const auto& [families, weight, family, style] : rows) {
    const auto got = fc.match(families, weight);
    EXPECT_EQ(got.first, family) << families[0];
    EXPECT_EQ(got.second, style) << families[0];
  }
}

TEST(FontSets, ConcurrentCallersShareOneSet) {
  // Each thread writes only its own slot, so no lock is needed, and the joins come before the
  // slots are read.
  const FontSet* seen[4] = {};
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k) threads.emplace_back([&seen, k] { seen[k] = &load_card_fonts(); });
  for (std::thread& t : threads) t.join();
  // Comparing with one further call also shows that later callers get the same object.
  for (const FontSet* p : seen) EXPECT_EQ(p, &load_card_fonts());
}

} // namespace
} // namespace zu::desktop
