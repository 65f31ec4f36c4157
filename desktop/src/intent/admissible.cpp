//===- admissible.cpp - A change the page cannot take, refused before it is made --===//

#include "intent/admissible.h"

#include <string>

#include <fmt/format.h>

#include "intent/input_sentences.h"
#include "intent/page_question.h"
#include "zu/base/text.h"

namespace zu::desktop::intent {

namespace {

// Whether the page computes with the values on screen. The last page asked
// about is remembered on its thread: the clauses of one sentence, and the
// sentences read one after another on one page, ask about the same values.
bool computes_now(const SentenceContext& context) {
  if (context.answer_state == "answer" && !context.answer_stale) return true;
  std::string key = context.open_path.value_or("");
  for (const InputView& in : context.inputs) key += fmt::format("\n{}\t{}\t{}", in.symbol, in.value, in.unit);
  thread_local std::pair<std::string, bool> last;
  if (!last.first.empty() && last.first == key) return last.second;
  const std::optional<ComputeResult> now = page_result_after(context, {});
  last = {std::move(key), now && now->solved};
  return last.second;
}

// The page's reason without its closing full stop.
std::string reason_of(const ComputeResult& result) {
  std::string reason(trim_white_space(result.message));
  if (reason.ends_with('.')) reason.pop_back();
  return reason.empty() ? std::string("it gives no answer for them") : reason;
}

} // namespace

std::vector<ReadInput> read_inputs(const std::vector<action::Set>& sets) {
  std::vector<ReadInput> read;
  for (const action::Set& set : sets) read.push_back(ReadInput{set.input, set.value, set.unit.value_or("")});
  return read;
}

std::optional<SentenceMessage> refused_change(std::string_view said, const SentenceContext& context,
                                              const std::vector<action::Set>& sets) {
  if (sets.empty() || context.view != "capability") return std::nullopt;
  const std::optional<ComputeResult> after = page_result_after(context, read_inputs(sets));
  if (!after) return std::nullopt;
  return refused_change(said, context, sets, *after);
}

std::optional<SentenceMessage> refused_change(std::string_view said, const SentenceContext& context,
                                              const std::vector<action::Set>& sets, const ComputeResult& after) {
  if (sets.empty() || context.view != "capability" || after.solved || !computes_now(context)) return std::nullopt;
  std::vector<std::string> values;
  for (const action::Set& set : sets) {
    const InputView* input = input_named(context, set.input);
    const std::string value = set.unit ? fmt::format("{} {}", set.value, *set.unit) : set.value;
    values.push_back(input != nullptr ? fmt::format("{} ({}) {}", input->symbol, input->meaning, value)
                                      : fmt::format("{} {}", set.input, value));
  }
  return SentenceMessage{fmt::format("\"{}\" would make {}, which this page refuses: {}; nothing was changed", said,
                                     join(values, ", "), reason_of(after))};
}

} // namespace zu::desktop::intent
