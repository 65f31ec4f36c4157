//===- renderer_test.cpp - Tests of renderer names, order and memory ------===//

#include "window/renderer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/model_card.h"
#include "support/process_util.h"

namespace zu::desktop {
namespace {

namespace fs = std::filesystem;

std::string words_of(const std::vector<int>& order) {
  std::string words;
  for (int kind : order) words += std::string(words.empty() ? "" : ", ") + renderer_display_word(kind);
  return words;
}

// The title is a constant, so that a crash report never reads the index;
// it must still be what the index names.
TEST(ModelIndexData, AppTitleNamesTheIndexedModel) {
  EXPECT_EQ(app_title(), "ZUMIRA Civil Engineering");
  EXPECT_EQ(app_title(), "ZUMIRA " + load_model_index()[0].display);
}

TEST(RendererNames, WordsAreTrimmedAndCaseFree) {
  struct Case {
    const char* word;
    std::optional<int> kind;
  };
  const Case cases[] = {
      {"dx12", 0},    {" DX12 ", 0},    {"d3d12", 0}, {"DirectX", 0},    {"vk", 1},        {"Vulkan", 1},
      {"gl", 2},      {"GLES", 2},      {"sdl-gl", 2}, {"opengl", 3},    {"\tGLCORE\n", 3}, {"", std::nullopt},
      {"  ", std::nullopt}, {"metal", std::nullopt}, {"vulkan,", std::nullopt}, {"v ulkan", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(renderer_names(c.word), c.kind) << '"' << c.word << '"';
  EXPECT_STREQ(renderer_display_word(3), "glcore");
}

TEST(RendererMemory, AvoidLines) {
  struct Case {
    const char* text;
    std::vector<int> avoided;
  };
  const Case cases[] = {
      {"", {}},
      {"avoid=vulkan", {1}},
      {"avoid=Vulkan, GL\n", {1, 2}},
      {"avoid=vulkan\r\nfoo\navoid=opengl,bogus,,dx12", {1, 3, 0}},
      {" avoid=vulkan", {}},     // must start the line
      {"AVOID=vulkan", {}},      // exactly these six characters
      {"avoid=", {}},
      {"avoid=gl\ravoid=vk", {}}, // a lone \r does not end a line
  };
  for (const auto& c : cases) EXPECT_EQ(read_avoided_renderers(c.text), c.avoided) << '"' << c.text << '"';
}

// The order: preference first, then the defaults not avoided, then the
// avoided ones; renderer.txt is rewritten only when every default is avoided.
TEST(RendererOrder, ExamplesWithRendererMemory) {
  struct Case {
    const char* name;
    std::optional<std::string> option;
    const char* env;
    std::optional<std::string> memory; // none: no renderer.txt
    const char* order;
    std::optional<std::string> memory_after;
  };
  const Case cases[] = {
      {"nothing preferred", std::nullopt, nullptr, std::nullopt, "vulkan, gl, glcore", std::nullopt},
      {"opengl preferred", "opengl", nullptr, std::nullopt, "glcore, vulkan, gl", std::nullopt},
      {"vulkan avoided", std::nullopt, nullptr, "avoid=vulkan\n", "gl, glcore, vulkan", "avoid=vulkan\n"},
      {"mixed-case avoid list", std::nullopt, nullptr, "avoid=Vulkan, GL", "glcore, vulkan, gl", "avoid=Vulkan, GL"},
      {"dx12 preferred, gl avoided", "dx12", nullptr, "avoid=gl", "dx12, vulkan, glcore, gl", "avoid=gl"},
      {"preferred though avoided", "vk", nullptr, "avoid=vulkan", "vulkan, gl, glcore", "avoid=vulkan"},
      {"all avoided", std::nullopt, nullptr, "avoid=vulkan\navoid=gl\navoid=opengl\n", "vulkan, gl, glcore",
       "avoid=\n"},
      {"bogus option hides the environment", "bogus", "vulkan", std::nullopt, "vulkan, gl, glcore", std::nullopt},
      {"bogus option, environment gl", "bogus", "gl", std::nullopt, "vulkan, gl, glcore", std::nullopt},
      {"environment with spaces", std::nullopt, " DX12 ", std::nullopt, "dx12, vulkan, gl, glcore", std::nullopt},
      {"environment painter", std::nullopt, "glcore", std::nullopt, "glcore, vulkan, gl", std::nullopt},
      {"environment not text", std::nullopt, "gl\xff", std::nullopt, "vulkan, gl, glcore", std::nullopt},
  };
  const auto dir = testing::fresh_folder("zu-renderer");
  const auto memory = dir / "renderer.txt";
  for (const auto& c : cases) {
    fs::remove(memory);
    if (c.memory) std::ofstream(memory, std::ios::binary) << *c.memory;
    const auto order = plan_renderer_order(preferred_renderer(c.option, c.env), memory);
    EXPECT_EQ(words_of(order), c.order) << c.name;
    if (c.memory_after) {
      EXPECT_EQ(testing::read_text(memory), *c.memory_after) << c.name;
    } else {
      EXPECT_FALSE(fs::exists(memory)) << c.name;
    }
  }
  // The reset line avoids nothing: the next launch starts from the defaults.
  EXPECT_EQ(words_of(plan_renderer_order(std::nullopt, memory)), "vulkan, gl, glcore");
  fs::remove_all(dir);
}

TEST(AppIdentity, TitleAndId) {
  EXPECT_EQ(app_title(), "ZUMIRA Civil Engineering");
  EXPECT_EQ(app_id(), "zumira-civil-engineering");
  EXPECT_EQ(current_renderer(), std::nullopt); // nothing tried in this process
}

} // namespace
} // namespace zu::desktop
