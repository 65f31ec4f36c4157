//===- workers.cpp - The worker threads and the channel back to the window --===//

#include "app/workers.h"

#include <malloc.h>

#include <pthread.h>

#include "zu/civil/model.h"
#include "zu/reader/search.h"

namespace zu::desktop {

namespace {
// The scale the compute worker rasterises an answer's figures at.
constexpr float kComputeFigureScale = 2.0f;
} // namespace

std::shared_ptr<WorkerChannel> WorkerChannel::create() {
  std::shared_ptr<WorkerChannel> c(new WorkerChannel());
  c->self_ = c;
  return c;
}

WorkerChannel::Sender WorkerChannel::sender() { return Sender(self_.lock()); }

bool WorkerChannel::Sender::send(WorkerMessage message) const {
  if (!channel_) return false;
  std::lock_guard guard(channel_->lock_);
  if (channel_->closed_) return false;
  channel_->queue_.push_back(std::move(message));
  return true;
}

std::vector<WorkerMessage> WorkerChannel::drain() {
  std::lock_guard guard(lock_);
  std::vector<WorkerMessage> out(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  queue_.clear();
  return out;
}

void WorkerChannel::close() {
  std::lock_guard guard(lock_);
  closed_ = true;
  queue_.clear();
}

namespace {

// A failure inside a job: a panic has run the crash-report hooks already;
// anything else thrown counts the same.
template <typename F>
bool guarded(F&& job) {
  try {
    job();
    return true;
  } catch (...) {
    return false;
  }
}

void request_repaint(const RepaintRequest& repaint) {
  if (repaint) repaint();
}

} // namespace

void compute_worker(WorkerChannel::Sender tx, CapabilityForm form, ModelEntry entry, RepaintRequest repaint,
                    std::uint64_t generation, bool dark) {
  Computed message;
  message.generation = generation;
  message.dark = dark;
  const bool ok = guarded([&] {
    ComputeResult r = compute_request(entry, form);
    if (r.solved) message.figures = figures_for_result(entry.model, r.request, dark, kComputeFigureScale);
    r.request.clear();
    message.result = std::move(r);
  });
  if (!ok) {
    message.result = ComputeResult{};
    message.result.outcome = Outcome::InternalError;
    message.result.message = kComputeStoppedMessage;
    message.figures.clear();
  }
  (void)tx.send(std::move(message));
  request_repaint(repaint);
}

void ask_worker(WorkerChannel::Sender tx, std::string question, RepaintRequest repaint, std::uint64_t generation,
                const ReadQuestionFn& read) {
  Read message;
  message.generation = generation;
  const bool ok = guarded([&] { message.reading = read(question); });
  if (!ok) message.reading = NotRead{kReadingStoppedMessage, {}};
  message.question = std::move(question);
  (void)tx.send(std::move(message));
  request_repaint(repaint);
}

void figure_raster_worker(WorkerChannel::Sender tx, std::string svg, RepaintRequest repaint, std::uint64_t generation,
                          std::uint64_t index, std::uint32_t width, float scale, bool dark, bool enlarged) {
  FigureRaster message;
  message.generation = generation;
  message.index = index;
  message.width = width;
  message.dark = dark;
  message.enlarged = enlarged;
  if (!guarded([&] { message.image = rasterize_figure(svg, dark, scale); })) message.image.reset();
  (void)tx.send(std::move(message));
  request_repaint(repaint);
}

void warm_up_worker() {
  (void)guarded([] { (void)rank_capabilities(civil::civil_model(), "energy", 1); });
  // The figure fonts at the compute worker's scale: the first answer's
  // figures would otherwise load them and render their glyphs (some 100 ms).
  // This thread's fonts pass to the next worker when it ends.
  (void)guarded([] { warm_figure_fonts(kComputeFigureScale); });
  // Building the model and the question index leaves this thread's malloc
  // arena full of freed pages that would otherwise stay resident for the
  // whole session.
  malloc_trim(0);
}

namespace {

void* run_body(void* arg) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
  (*body)();
  return nullptr;
}

} // namespace

bool start_detached(std::function<void()> body) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setstacksize(&attr, std::size_t{64} << 20);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  auto* owned = new std::function<void()>(std::move(body));
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, run_body, owned);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete owned;
    return false;
  }
  return true;
}

} // namespace zu::desktop
