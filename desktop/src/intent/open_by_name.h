//===- open_by_name.h - Opening a model or a capability by its name -----------===//
//
// "open the weir discharge", "go to groundwater", "show me the Manning page",
// "open civil engineering": the last reader of a clause. A model named by
// its id or display name opens at once; otherwise the capability search
// ranks the capabilities for the name, and the best one opens when it
// clearly leads. When several fit about equally well the search is shown
// and the user is told to choose; when none fits, a message says so.
//
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/model_card.h"
#include "intent/sentence.h"
#include "intent/word_filters.h"
#include "search/capability_search.h"

namespace zu::desktop::intent {

// Where the open reader looks models, capabilities and their inputs up:
// the built-in ones unless a caller puts others in.
struct OpenLookups {
  std::function<std::vector<SearchRow>(std::string_view text, std::size_t limit)> search = search_model;
  InputSymbolLookup input_symbols = civil_input_symbols;
  std::function<const ModelIndex&()> models = load_model_index;
};

// The model or capability a clause opens:
//  - a model whose id or display name is the name (case, "-" and "_" do not
//    count): open that model;
//  - else the search rows for the name (at most 12) that hold at least two
//    thirds of its word stems; with `symbol_words` (input symbols said later
//    in the sentence, "... and set Q to 3"), only those whose capability has
//    all of those inputs, when any has;
//  - the first row opens when it is alone, when the next scores below 0.8
//    of it, or when the symbols ruled a row out;
//  - otherwise a search for the name, with the note "Several capabilities
//    match \"{name}\": {up to 4 names}. The search shows them; say \"choose
//    1\" (or another number).";
//  - the same when more clauses follow (`more_follows`, "open the weir and
//    set H to 0.3 m"): the message "Several capabilities match \"{name}\":
//    {up to 4 names}. Nothing was done: name one of them.", since the rest
//    of the sentence would run on the wrong page;
//  - no row: the message "no capability matches \"{name}\" (try search)".
// Nothing for a clause without an open phrase, without a name ("open the
// page"), or about a figure ("show me the figure bigger").
ReaderOutcome open_sentence(Words words, const std::vector<std::string>& symbol_words,
                            const OpenLookups& lookups = OpenLookups(), bool more_follows = false);

} // namespace zu::desktop::intent
