//===- workers_test.cpp - Tests of the worker threads and their channel ---===//
//
// The worker threads: one message each, sent back on the channel with the
// generation it started under, and the replacement messages after a failure.
#include "app/workers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "zu/base/panic.h"

namespace zu::desktop {
namespace {

// The repaints the workers ask for, each after its message is on the
// channel; the window drains the channel on the frame a repaint brings.
class Repaints {
 public:
  RepaintRequest request() {
    return [this] {
      std::lock_guard guard(lock_);
      ++count_;
      ready_.notify_all();
    };
  }
  // Waits until `n` repaints were asked for; the limit only guards against a hang.
  int wait_for(int n) {
    std::unique_lock guard(lock_);
    ready_.wait_for(guard, std::chrono::minutes(2), [&] { return count_ >= n; });
    return count_;
  }

 private:
  std::mutex lock_;
  std::condition_variable ready_;
  int count_ = 0;
};

TEST(WorkerChannel, ManySendersOneReceiver) {
  auto channel = WorkerChannel::create();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([tx = channel->sender(), t] {
      for (int i = 0; i < 100; ++i) EXPECT_TRUE(tx.send(Read{"q", NotRead{}, static_cast<std::uint64_t>(t * 100 + i)}));
    });
  for (std::thread& t : threads) t.join();
  const std::vector<WorkerMessage> all = channel->drain();
  ASSERT_EQ(all.size(), 800u);
  std::vector<bool> seen(800, false);
  for (const WorkerMessage& m : all) seen[std::get<Read>(m).generation] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 800);
  // A closed window drops what arrives later.
  WorkerChannel::Sender tx = channel->sender();
  channel->close();
  EXPECT_FALSE(tx.send(Read{}));
  EXPECT_TRUE(channel->drain().empty());
}

TEST(Workers, ComputeAskAndRaster) {
  auto channel = WorkerChannel::create();
  Repaints repaints;
  RepaintRequest repaint = repaints.request();
  const ModelEntry entry = built_in_models().front();
  ASSERT_TRUE(start_detached([tx = channel->sender(), form = *capability_info("manning_velocity"), entry, repaint] {
    compute_worker(tx, form, entry, repaint, 7, true);
  }));
  ASSERT_TRUE(start_detached([tx = channel->sender(), repaint] {
    ask_worker(tx, "What is the Chezy coefficient for n = 0.013 and R = 0.75 m?", repaint, 3);
  }));
  ASSERT_TRUE(start_detached([tx = channel->sender(), repaint] {
    figure_raster_worker(tx, "", repaint, 7, 2, 300, 1.0f, false, true);
  }));
  ASSERT_EQ(repaints.wait_for(3), 3);
  const std::vector<WorkerMessage> all = channel->drain();
  ASSERT_EQ(all.size(), 3u);
  for (const WorkerMessage& m : all) {
    if (const auto* c = std::get_if<Computed>(&m)) {
      EXPECT_EQ(c->generation, 7u);
      EXPECT_TRUE(c->dark);
      EXPECT_EQ(c->result.outcome, Outcome::Solved);
      EXPECT_EQ(c->result.request, "");  // not kept
      ASSERT_FALSE(c->figures.empty());
      ASSERT_NE(c->figures[0].raster, nullptr);
      EXPECT_EQ(c->figures[0].raster->width, 1040u);  // scale 2
    } else if (const auto* r = std::get_if<Read>(&m)) {
      EXPECT_EQ(r->generation, 3u);
      ASSERT_TRUE(std::holds_alternative<Reading>(r->reading));
      EXPECT_EQ(std::get<Reading>(r->reading).capability.key, "chezy_from_manning");
    } else {
      const FigureRaster& f = std::get<FigureRaster>(m);
      EXPECT_FALSE(f.image.has_value());  // an empty SVG draws nothing
      EXPECT_EQ(f.index, 2u);
      EXPECT_EQ(f.width, 300u);
      EXPECT_TRUE(f.enlarged);
    }
  }
}

const Model& failing_model() { zu::panic("the model could not be built"); }

TEST(Workers, FailuresSendTheirReplacements) {
  auto channel = WorkerChannel::create();
  ModelEntry broken = built_in_models().front();
  broken.model = &failing_model;
  compute_worker(channel->sender(), *capability_info("manning_velocity"), broken, nullptr, 1, false);
  ask_worker(channel->sender(), "any", nullptr, 2,
             [](std::string_view) -> AskedQuestion { zu::panic("the reader failed"); });
  const std::vector<WorkerMessage> all = channel->drain();
  ASSERT_EQ(all.size(), 2u);
  const Computed& c = std::get<Computed>(all[0]);
  EXPECT_EQ(c.result.outcome, Outcome::InternalError);
  EXPECT_EQ(c.result.message, "This computation stopped unexpectedly. Try other inputs.");
  EXPECT_FALSE(c.result.solved);
  EXPECT_TRUE(c.figures.empty());
  const Read& r = std::get<Read>(all[1]);
  ASSERT_TRUE(std::holds_alternative<NotRead>(r.reading));
  EXPECT_EQ(std::get<NotRead>(r.reading).message, "Reading this question stopped unexpectedly. Try other words.");
  EXPECT_TRUE(std::get<NotRead>(r.reading).closest.empty());
  EXPECT_EQ(r.question, "any");
}

} // namespace
} // namespace zu::desktop
