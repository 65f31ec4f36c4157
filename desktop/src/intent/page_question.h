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

// A question about the open page (or a statement of its values), its
// values read as the question reader reads them: the changes by an amount
// it says ("50 m further out") and the inputs it names again ("y is wrong,
// it should be 1.8 m") first, every other value only where the question
// reader places it on its own input of the page. Then:
//  - every value placed: the values set as a what-if and the result the
//    question asks for answered with them (a difference for "how much
//    more"), or the refusal that says the page does not compute what it
//    asks;
//  - a value the page does not place: refused naming it (the reader's own
//    words on it), nothing changed;
//  - no value stated: answered from the page as it stands.
// Nothing where no civil page is open, where a question that states no
// value asks what the page does not show, or where another page places
// every value the question states and answers with them: the question is
// then the question reader's.
ReaderOutcome question_on_page(std::string_view sentence, Words words, const SentenceContext& context);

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

} // namespace zu::desktop::intent
