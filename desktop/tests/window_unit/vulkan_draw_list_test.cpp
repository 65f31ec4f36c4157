//===- vulkan_draw_list_test.cpp - Tests of the Vulkan image callbacks in a draw list --===//

#include "window/vulkan_textures.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

namespace zu::desktop::shell {
namespace {

void no_op(const ImDrawList*, const ImDrawCmd*) {}

// What the toolkit does to a modal window's list at the end of a frame: it
// drops an empty last command as it hands the list over, then draws the
// dimmed backdrop into the same list with a clip change of its own. A list
// that ends on a callback at that point stops the program on the toolkit's
// assertion; the image's callbacks are closed so that it never does.
TEST(VulkanDrawList, ImageCallbacksNeverEndTheList) {
  struct Case {
    const char* name;
    bool closed;
  };
  for (const Case c : {Case{"callbacks as the image leaves them", true}, Case{"callbacks left open", false}}) {
    SCOPED_TRACE(c.name);
    ImDrawListSharedData shared;
    ImDrawList dl(&shared);
    dl._ResetForNewFrame();
    dl.PushClipRect(ImVec2(10, 20), ImVec2(300, 200));
    dl.AddCallback(no_op, nullptr);
    dl.AddRectFilled(ImVec2(20, 30), ImVec2(60, 90), IM_COL32(255, 0, 0, 255));
    dl.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    dl.AddCallback(no_op, nullptr);
    const int vertices_before = dl.VtxBuffer.Size;
    if (c.closed) close_callbacks(&dl);
    dl._PopUnusedDrawCmd();
    if (!c.closed) {
      // The fault the closing prevents, shown on the same list.
      EXPECT_NE(dl.CmdBuffer.back().UserCallback, nullptr);
      continue;
    }
    ASSERT_EQ(dl.CmdBuffer.back().UserCallback, nullptr);
    EXPECT_EQ(dl.CmdBuffer.back().ElemCount, 6u);
    // Nothing shows of the closing primitive: transparent, of no area.
    ASSERT_EQ(dl.VtxBuffer.Size, vertices_before + 4);
    for (int i = vertices_before; i < dl.VtxBuffer.Size; ++i) {
      EXPECT_EQ(dl.VtxBuffer[i].col, 0u);
      EXPECT_EQ(dl.VtxBuffer[i].pos.x, dl.VtxBuffer[vertices_before].pos.x);
      EXPECT_EQ(dl.VtxBuffer[i].pos.y, dl.VtxBuffer[vertices_before].pos.y);
    }
    // The backdrop's clip change and drawing now go through.
    dl.PushClipRect(ImVec2(-1, -1), ImVec2(1001, 801), false);
    dl.AddRectFilled(ImVec2(0, 0), ImVec2(1000, 800), IM_COL32(0, 0, 0, 100));
    dl.PopClipRect();
    EXPECT_EQ(dl.CmdBuffer.back().UserCallback, nullptr);
  }
}

} // namespace
} // namespace zu::desktop::shell
