//===- intent_window_report_test.cpp - Tests of the sentence context from the window's report --===//
//
// The sentence context read from the window's own state report: where the
// intent reader and the automation's report meet, as they do in the window's
// application.
#include <gtest/gtest.h>

#include "app/start_work.h"
#include "automation/state_report.h"
#include "data/model_card.h"
#include "intent/capability_lookups.h"
#include "intent/context.h"
#include "support/window_frame_support.h"

namespace zu::desktop::intent {
namespace {

class IntentWindowReport : public desktop::testing::FrameTest {};

// The report of a capability page reads into the same inputs that the
// lookup pictures for that page.
TEST_F(IntentWindowReport, ReportAndLookupAgree) {
  make();
  frame(1320, 860);
  open_capability(*app_, kCivilModelId, "rectangular_weir_discharge", false);
  ASSERT_NE(app_->page(), nullptr);
  frame(1320, 860);
  WindowContext w;
  w.content = Rect{0, 0, 1320, 860};
  const SentenceContext read = read_sentence_context(state_report(*app_, w));
  SentenceContext pictured;
  resolve_capability_path(pictured, kCivilModelId, "rectangular_weir_discharge");
  EXPECT_EQ(read.view, "capability");
  EXPECT_EQ(read.open_path, pictured.open_path);
  EXPECT_EQ(read.model_id, pictured.model_id);
  EXPECT_EQ(read.capability_name, pictured.capability_name);
  EXPECT_EQ(read.inputs, pictured.inputs);
  EXPECT_EQ(read.app_version, "1.5.0");
  EXPECT_TRUE(read.dark);
  held_.jobs.clear();
}

} // namespace
} // namespace zu::desktop::intent
