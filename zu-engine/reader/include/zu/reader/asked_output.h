//===- asked_output.h - Which output of a capability a question asks for ------===//
//
// "What is the alternate depth" asks for the alternate depth, not for the
// capability's primary output. The asked phrase names a word; the outputs
// whose meaning or symbol carries it are ranked by how many of the asked
// words they share and whether they say more than was asked. Without such
// a word the capability's own name, or the words of the question clause,
// decide. A question that does not tell the outputs apart gets no answer
// here rather than a guess.
//
#pragma once

#include <optional>
#include <span>
#include <string>

#include "zu/engine/model.h"
#include "zu/reader/tokens.h"

namespace zu {

// The symbol of the output the question asks for, or nothing.
std::optional<std::string> asked_output(const Capability& capability, std::span<const Token> tokens);

// The normal form of the last head word of the noun phrase of `text` (all
// its tokens), or nothing when the phrase has no head.
std::optional<std::string> head_noun_form(std::string_view text);

} // namespace zu
