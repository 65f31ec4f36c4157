//===- choose.h - Choosing among the readings of a question -------------------===//
//
// A question read against several capabilities gives several readings. The
// complete reading with the best score answers, unless another complete
// reading comes close (or asks for the same quantity), or an incomplete
// reading scores clearly better or is a sibling asking for the same thing:
// then the user is asked to choose rather than given a confident wrong
// answer.
//
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zu/engine/model.h"
#include "zu/reader/binder.h"
#include "zu/reader/index.h"
#include "zu/reader/outcome.h"
#include "zu/reader/scoring.h"

namespace zu {

// Score descending, then key ascending byte by byte (for a stable sort).
bool reading_order(const CandidateReading& a, const CandidateReading& b);

// Keeps, in order, the readings whose key is a relation's key.
void keep_relation_readings(std::vector<CandidateReading>& readings, const std::vector<Relation>& relations);

// The normal forms of the head words of the asked output's meaning; absent
// when the reading has no target or the target is no output of a procedure.
std::optional<std::vector<std::string>> asked_quantity_words(const Model& model, const CandidateReading& reading);

// The complete readings after `first` (at position `at`) that rival it.
std::vector<const CandidateReading*> rival_readings(const Model& model, std::span<const CandidateReading> readings,
                                                    std::size_t at);

// Whether `top` is a sibling of `first` asking for the same quantity.
bool is_sibling_reading(const Model& model, const QuestionIndex& index, const CandidateReading& first,
                        const CandidateReading& top);

// The keys of the first `count` hits.
std::vector<std::string> hit_keys(std::span<const SearchHit> hits, std::size_t count, const QuestionIndex& index);

// The outcome of a sorted reading list.
AskOutcome choose_reading(const Model& model, const std::vector<CandidateReading>& readings,
                          std::span<const SearchHit> hits, const std::vector<std::string>& relation_notes,
                          const QuestionIndex& index);

} // namespace zu
