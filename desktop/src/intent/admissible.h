//===- admissible.h - A change the page cannot take, refused before it is made ===//
//
// "reduce b by 150%", "multiply b by -1", "what if y were 0 m": a change
// made from the values on screen, or supposed, that leaves the page a value
// it refuses is refused before anything changes, naming the values it would
// come to and the page's own reason ("b must be positive"). The page is
// computed with the values on screen and with the change; only a change that
// turns a page that computes into one that refuses is the change's fault.
//
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "action/action.h"
#include "compute/compute_bridge.h"
#include "intent/context.h"
#include "intent/sentence.h"
#include "search/question_bridge.h"

namespace zu::desktop::intent {

// The refusal of the change `said`, whose sets run over the page as
// `context` shows it; nothing when the page takes the values they come to,
// when it refuses the values on screen already, or away from a civil page.
std::optional<SentenceMessage> refused_change(std::string_view said, const SentenceContext& context,
                                              const std::vector<action::Set>& sets);

// The same, with the page already computed with the sets (`after`).
std::optional<SentenceMessage> refused_change(std::string_view said, const SentenceContext& context,
                                              const std::vector<action::Set>& sets, const ComputeResult& after);

// The sets as the values the page is computed with.
std::vector<ReadInput> read_inputs(const std::vector<action::Set>& sets);

} // namespace zu::desktop::intent
