//===- page_question.h - A question about the page on screen, kept on it -------===//
//
// With a capability's page open, "what is the discharge if the head is
// 0.4 m" is about that page: its value is set, every other value the user
// has on the page stays, and the page computes. Handed to the question
// reader instead, the sentence could open another page or put the worked
// example back over the user's values. A sentence goes to the question
// reader only when it states a value no input of the page takes, or asks
// for something the page does not compute.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/compute_bridge.h"
#include "intent/context.h"
#include "intent/sentence.h"
#include "intent/words.h"
#include "search/question_bridge.h"

namespace zu::desktop::intent {

// The sentence read as a question about the open page: the stated values
// set and the page computed, with the answer said as the page would give it
// from the user's values and these; or, when it states no value, the asked
// value said from the page as it stands. Nothing when no capability is open,
// when a stated value binds to no input of the page, or when it states no
// value and asks for nothing the page shows.
ReaderOutcome page_question(std::string_view sentence, const SentenceContext& context);

// A question answered yes or no ("is the footing safe?") that the question
// reader reads onto the open page itself, stating nothing, while the page
// gives no value that answers it: the refusal that says so and names what
// the page computes. Nothing otherwise: the question goes where the reader
// sends it.
ReaderOutcome unanswered_on_page(std::string_view sentence, const SentenceContext& context);

// Whether the sentence names another page than the open one (`key`): a
// word of another capability's title, one of few titles, that neither this
// page's title nor the meaning of one of its inputs or outputs has.
bool names_another_page(std::string_view sentence, const SentenceContext& context, std::string_view key);

// The open civil page computed with `sets` run over the values on screen;
// nothing away from a civil page.
std::optional<ComputeResult> page_result_after(const SentenceContext& context, const std::vector<ReadInput>& sets);

// A computed page's answer said as the answer card says a value: the output
// `target` when the answer has it, else the first; nothing when it does not
// solve.
std::optional<std::string> answer_of(const ComputeResult& result, const std::optional<std::string>& target);

// What the open civil page will answer once `sets` run over the values on
// screen, said as the answer card says a value: the output `target` when
// the answer has it, else the first. Nothing away from a civil page, or
// when the page does not solve.
std::optional<std::string> answer_after_sets(const SentenceContext& context, const std::vector<ReadInput>& sets,
                                             const std::optional<std::string>& target);

// The result of the open page a question asks for: by its measure ("how
// deep", "how much water flows"), by the quality an adjective names ("how
// saturated is the soil" is the degree of saturation), a flow said as such
// ("what's the flow") the page's result in m^3/s; else the question
// reader's `reader_target`.
std::optional<std::string> asked_result_of(Words words, const SentenceContext& context,
                                           const std::optional<std::string>& reader_target);

// A number a sentence states, at its word position.
struct StatedNumber {
  std::size_t at = 0;
  SpokenNumber number;
};

// The numbers the words state, left to right; a number of an input's name
// ("the head at x = 0") is none.
std::vector<StatedNumber> stated_numbers(Words words, const SentenceContext& context);

// Whether one of the sets gives an input the number said: as said, or
// converted to the unit the input takes (an item of a list counts).
bool number_used(const SpokenNumber& n, const std::vector<action::Set>& sets, const SentenceContext& context);

// A question about the open page, from its two readings: `on_page` (the
// page's own forms and the question reader, page_question) and `stated`
// (its conditions read as settings, stated_condition, over the words
// `condition` gives: where they start and how many). The first whose sets
// use every number the sentence states, else the two together with the
// page's own forms, sets its values as a what-if and answers the result
// asked for with them (or says why the page gives none); a value no
// reading places refuses the sentence naming it, and nothing changes.
// Nothing when neither reading made a plan.
ReaderOutcome settle_page_question(std::string_view sentence, Words words, const SentenceContext& context,
                                   const ReaderOutcome& on_page, const ReaderOutcome& stated,
                                   std::optional<std::pair<std::size_t, std::size_t>> condition);

// The question reader's own reading of the whole sentence, where it lands
// on the open page and the sentence states values: its values set as a
// what-if and the result asked for answered with them; or, where it leaves
// a value stated unplaced, the refusal naming it. Nothing when the reading
// is of another page or the sentence states no value.
ReaderOutcome question_reading_on_page(std::string_view sentence, Words words, const SentenceContext& context);

} // namespace zu::desktop::intent
