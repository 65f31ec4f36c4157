//===- workers.h - The worker threads and the channel back to the window -------===//
//
// The window thread never reads a question, solves a capability or draws a
// figure itself: each job runs on a short-lived detached thread with its own
// copies, sends exactly one message back, asks for a repaint and ends. A
// newer job never cancels an older one; the window keeps only messages whose
// generation is still current.
//
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "compute/compute_bridge.h"
#include "compute/rasterize.h"
#include "search/question_bridge.h"

namespace zu::desktop {

struct Computed {
  ComputeResult result;  // without its request text
  std::vector<FigureRecord> figures;
  std::uint64_t generation = 0;
  bool dark = false;
};

struct FigureRaster {
  std::optional<RasterImage> image;
  std::uint64_t generation = 0;
  std::uint64_t index = 0;
  std::uint32_t width = 0;
  bool enlarged = false;
  bool dark = false;
};

struct Read {
  std::string question;
  AskedQuestion reading;
  std::uint64_t generation = 0;
};

using WorkerMessage = std::variant<Computed, FigureRaster, Read>;

// Many senders on any thread, one receiver (the window). Sending never
// blocks; once the receiver is gone a send drops its message.
class WorkerChannel {
 public:
  class Sender {
   public:
    bool send(WorkerMessage message) const;

   private:
    friend class WorkerChannel;
    explicit Sender(std::shared_ptr<WorkerChannel> channel) : channel_(std::move(channel)) {}
    std::shared_ptr<WorkerChannel> channel_;
  };

  // The receiving end; the channel lives while it or a sender does.
  static std::shared_ptr<WorkerChannel> create();
  Sender sender();
  // Every message sent so far, oldest first.
  std::vector<WorkerMessage> drain();
  // The window closed: later sends are dropped.
  void close();

 private:
  WorkerChannel() = default;
  std::mutex lock_;
  std::deque<WorkerMessage> queue_;
  bool closed_ = false;
  std::weak_ptr<WorkerChannel> self_;
};

// Asks the GUI context for a repaint of the current viewport; safe from any thread.
using RepaintRequest = std::function<void()>;

inline constexpr const char* kComputeStoppedMessage = "This computation stopped unexpectedly. Try other inputs.";
inline constexpr const char* kReadingStoppedMessage = "Reading this question stopped unexpectedly. Try other words.";

// The thread bodies. Each takes its own copies.
void compute_worker(WorkerChannel::Sender tx, CapabilityForm form, ModelEntry entry, RepaintRequest repaint,
                    std::uint64_t generation, bool dark);
// `read` is the question bridge; a test may stand in for it.
using ReadQuestionFn = std::function<AskedQuestion(std::string_view)>;
void ask_worker(WorkerChannel::Sender tx, std::string question, RepaintRequest repaint, std::uint64_t generation,
                const ReadQuestionFn& read = read_asked_question);
void figure_raster_worker(WorkerChannel::Sender tx, std::string svg, RepaintRequest repaint, std::uint64_t generation,
                          std::uint64_t index, std::uint32_t width, float scale, bool dark, bool enlarged);
// Builds the civil model and the question index before the first question.
void warm_up_worker();

// Runs `body` on a detached thread with a 64 MiB stack; false (and nothing
// runs) when the thread cannot be created.
bool start_detached(std::function<void()> body);

} // namespace zu::desktop
