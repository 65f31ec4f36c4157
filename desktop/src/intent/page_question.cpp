//===- page_question.cpp - A question about the page on screen, kept on it --===//

#include "intent/page_question.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "data/model_card.h"
#include "intent/cleanup.h"
#include "intent/input_sentences.h"
#include "intent/interpret.h"
#include "intent/page_statements.h"
#include "intent/reader_word_sets.h"
#include "intent/word_filters.h"
#include "intent/word_tests.h"
#include "search/question_bridge.h"
#include "zu/engine/value.h"
#include "zu/reader/binder.h"
#include "zu/reader/index.h"
#include "zu/reader/tokens.h"
#include "zu/reader/word_lists.h"

namespace zu::desktop::intent {

namespace {

SentenceOutcome say(std::string text) { return plan_outcome({}, std::move(text)); }

// The value of the answer the question asks for, else its first.
const ValueView* asked_value(const std::vector<ValueView>& values, const std::optional<std::string>& target) {
  if (values.empty()) return nullptr;
  if (target)
    for (const ValueView& v : values)
      if (v.symbol == *target) return &v;
  return &values.front();
}

// Words that open a question answered yes or no: "is the flow
// subcritical?", "does the weir run free?".
constexpr std::string_view kYesNoWords[] = {"is", "are", "was", "were", "does", "do", "did", "will", "can", "could"};

// Whether a question answered yes or no names nothing but the value taken
// for it: "is the flow subcritical?" asks nothing that the flow area
// answers, and "is the slope safe?" nothing but its factor of safety.
// Whether the value's name says every word (less stop words) of `words`.
bool names_every_word(Words words, const ValueView& v) {
  std::vector<std::string> stems = name_stems(v.meaning);
  stems.push_back(unicode_lower(v.symbol));
  for (const std::string& w : content_words(word_texts(words))) {
    if (is_stop_word(w) || is_generic_word(w)) continue;
    for (const std::string& stem : name_stems(w)) {
      // "safe" is said of a factor of safety.
      const auto same_root = [&](const std::string& m) {
        return m == stem || (stem.size() >= 4 && m.starts_with(stem)) || (m.size() >= 4 && stem.starts_with(m));
      };
      if (std::none_of(stems.begin(), stems.end(), same_root)) return false;
    }
  }
  return true;
}

bool answers_yes_or_no(Words words, const ValueView& v) {
  if (words.empty() || !is_one_of(kYesNoWords, words.front().lower)) return true;
  return names_every_word(words.subspan(1), v);
}

// A question that states no value: answered from the page as it stands
// when the page computes what it asks for, never by computing again from
// the worked example.
ReaderOutcome answered_as_it_stands(Words words, const SentenceContext& context,
                                    const std::optional<std::string>& target) {
  if (!target) return std::nullopt;
  const auto named = [&](const ValueView& v) { return v.symbol == *target; };
  if (context.answer_state == "refused") {
    if (!context.answer_message.empty()) return say(fmt::format("There is no number: {}", context.answer_message));
    return std::nullopt;
  }
  const auto it = std::find_if(context.answer_values.begin(), context.answer_values.end(), named);
  if (it == context.answer_values.end() || !answers_yes_or_no(words, *it)) return std::nullopt;
  if (context.answer_stale) return plan_outcome({action::Compute{}});
  return say(describe_value(*it));
}

// The form as the user has it on screen: the page's fields with the
// values and units of the context.
std::optional<CapabilityForm> form_on_screen(std::string_view key, const SentenceContext& context) {
  std::optional<CapabilityForm> form = capability_info(key);
  if (!form) return std::nullopt;
  for (FormField& f : form->fields) {
    const auto it = std::find_if(context.inputs.begin(), context.inputs.end(),
                                 [&](const InputView& in) { return in.symbol == f.symbol; });
    if (it == context.inputs.end()) continue;
    f.value = it->value;
    if (it->has_unit) f.unit = it->unit;
  }
  return form;
}

// The page computed once the sets run over the values on screen.
std::optional<ComputeResult> result_after(std::string_view key, const SentenceContext& context,
                                          const std::vector<ReadInput>& sets) {
  const ModelEntry* entry = civil_model_entry();
  std::optional<CapabilityForm> form = form_on_screen(key, context);
  if (entry == nullptr || !form) return std::nullopt;
  for (const ReadInput& s : sets)
    if (FormField* f = find_field(*form, s.symbol, true)) {
      f->value = s.value;
      if (!s.unit.empty()) f->unit = s.unit;
    }
  return compute_request(*entry, *form);
}

// What the page will answer once the sets run, said as the answer card
// says a value; nothing when it does not solve.
std::optional<std::string> answer_after(std::string_view key, const SentenceContext& context,
                                        const std::vector<ReadInput>& sets, const std::optional<std::string>& target) {
  const std::optional<ComputeResult> computed = result_after(key, context, sets);
  if (!computed) return std::nullopt;
  return answer_of(*computed, target);
}

} // namespace

std::optional<std::string> answer_of(const ComputeResult& result, const std::optional<std::string>& target) {
  if (!result.solved) return std::nullopt;
  std::vector<ValueView> values;
  for (const ComputeValue& v : result.values) values.push_back({v.name, v.meaning, v.text, v.unit});
  const ValueView* asked = asked_value(values, target);
  if (asked == nullptr) return std::nullopt;
  return describe_value(*asked);
}

namespace {

using TitleStems = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The stems of every capability's title, with its key, gathered once.
const TitleStems& title_stems() {
  static const TitleStems titles = [] {
    TitleStems out;
    for (const IndexModel& m : load_model_index())
      for (const IndexTopic& t : m.topics)
        for (const IndexEntry& c : t.caps) out.push_back({c.id, name_stems(c.name)});
    return out;
  }();
  return titles;
}

// A stem in more titles than this is a common word of the model ("flow",
// "pipe", "rate"), which names no one page.
constexpr std::size_t kMostTitlesNamed = 3;

// Whether the stem names a capability other than `key`: it is in the title
// of one, and in few titles.
bool names_another_title(std::string_view key, const std::string& stem) {
  std::size_t titles = 0;
  bool other = false;
  for (const auto& [id, stems] : title_stems()) {
    if (std::find(stems.begin(), stems.end(), stem) == stems.end()) continue;
    ++titles;
    other = other || id != key;
  }
  return other && titles <= kMostTitlesNamed;
}

// Verbs of a command, which name no page though a title may hold them
// ("adjust" and a traverse adjustment).
constexpr std::string_view kCommandVerbs[] = {"adjust", "modify", "change", "tell", "show", "make", "take", "set",
                                              "put", "want", "need", "know", "work", "solve", "check"};


// Words that ask wherever they stand.
constexpr std::string_view kAskingWords[] = {"what", "how", "which", "why", "whats", "what's", "?"};

// Words that open the conditions of a question: "what is Q if H is 0.3 m".
constexpr std::string_view kConditionWords[] = {"if", "when", "for", "with", "where", "given", "assuming"};

// The conditions of the question read as the page's own setting clauses,
// for values the question reader could not place on one input ("if the
// initial infiltration capacity is 7 mm/h" on a page of two infiltration
// capacities): each clause after the condition word must set one input.
std::vector<ReadInput> condition_sets(std::string_view sentence, const SentenceContext& context) {
  const std::vector<SentenceWord> words = strip_fillers(sentence_words(sentence));
  std::size_t at = 0;
  while (at < words.size() && !is_one_of(kConditionWords, words[at].lower)) ++at;
  if (at + 1 >= words.size()) return {};
  std::vector<ReadInput> sets;
  for (const Clause& clause : split_clauses(Words(words).subspan(at + 1))) {
    const ReaderOutcome o = set_input_sentence(clause, context);
    const auto* plan = o ? std::get_if<SentencePlan>(&*o) : nullptr;
    if (plan == nullptr || plan->actions.size() != 1) return {};
    const auto* set = std::get_if<action::Set>(&plan->actions.front());
    if (set == nullptr) return {};
    sets.push_back({set->input, set->value, set->unit.value_or("")});
  }
  return sets;
}

// Values the page does not take. A question for a result this page does
// not give is for another page, which the question reader finds; any other
// sentence is refused naming the values, and the page stays as it is.
ReaderOutcome unplaced(Words rest, Words words, const SentenceContext& context, const CandidateReading& reading) {
  const bool asks = has_word_of(words, kAskingWords) || is_question_start(words.front().lower);
  if (asks && !reading.target) return std::nullopt;
  std::vector<ReadInput> placed;
  for (const auto& input : reading.inputs) placed.push_back({input.first, value_text(engine_value_to_json(input.second)).first, ""});
  return message_outcome(unplaced_refusal(rest, context, placed));
}

// The sets and the compute, with what the page will answer said.
SentenceOutcome set_and_compute(std::string_view key, const SentenceContext& context, const std::vector<ReadInput>& sets,
                                const std::optional<std::string>& target) {
  std::vector<action::Action> actions;
  for (const ReadInput& s : sets) {
    std::optional<std::string_view> unit;
    if (!s.unit.empty()) unit = s.unit;
    actions.push_back(make_set_action(s.symbol, s.value, unit));
  }
  actions.push_back(action::Compute{});
  return plan_outcome(std::move(actions), answer_after(key, context, sets, target));
}

} // namespace

// "broad crested", "orifice", "manning" on the sharp-crested weir; the
// symbols of the page, the question reader's stop words, command verbs and
// short stems aside.
bool names_another_page(std::string_view sentence, const SentenceContext& context, std::string_view key) {
  std::vector<std::string> page_texts{context.capability_name};
  std::set<std::string> symbols;
  for (const InputView& in : context.inputs) {
    page_texts.push_back(in.meaning);
    symbols.insert(in.symbol);
  }
  if (const CapData* card = find_cap_data(kCivilModelId, key)) {
    page_texts.push_back(card->name);
    for (const CardOutput& out : card->outputs) {
      page_texts.push_back(out.meaning);
      symbols.insert(out.symbol);
    }
  }
  std::set<std::string> page;
  for (const std::string& text : page_texts)
    for (std::string& stem : name_stems(text)) page.insert(std::move(stem));
  for (const SentenceWord& w : sentence_words(sentence)) {
    if (symbols.contains(w.typed) || is_stop_word(w.lower) || is_generic_word(w.lower) ||
        is_one_of(kCommandVerbs, w.lower))
      continue;
    for (const std::string& stem : name_stems(w.lower))
      if (stem.size() >= 3 && !page.contains(stem) && names_another_title(key, stem)) return true;
  }
  return false;
}

std::optional<ComputeResult> page_result_after(const SentenceContext& context, const std::vector<ReadInput>& sets) {
  if (!context.open_path) return std::nullopt;
  const auto parts = split_open_path(*context.open_path);
  if (!parts || parts->first != kCivilModelId) return std::nullopt;
  return result_after(parts->second, context, sets);
}

std::optional<std::string> answer_after_sets(const SentenceContext& context, const std::vector<ReadInput>& sets,
                                             const std::optional<std::string>& target) {
  if (!context.open_path) return std::nullopt;
  const auto parts = split_open_path(*context.open_path);
  if (!parts || parts->first != kCivilModelId) return std::nullopt;
  return answer_after(parts->second, context, sets, target);
}

namespace {

// The open civil page: its key and capability.
struct OpenPage {
  std::string key;
  const Model* model = nullptr;
  const Capability* capability = nullptr;
};

std::optional<OpenPage> open_civil_page(const SentenceContext& context) {
  if (context.view != "capability" || !context.open_path || context.inputs.empty()) return std::nullopt;
  const auto parts = split_open_path(*context.open_path);
  if (!parts || parts->first != kCivilModelId) return std::nullopt;
  const ModelEntry* entry = civil_model_entry();
  if (entry == nullptr) return std::nullopt;
  const Capability* capability = find_capability(entry->model().procedures, parts->second);
  if (capability == nullptr) return std::nullopt;
  return OpenPage{parts->second, &entry->model(), capability};
}

// The values the question reader placed, as the form takes them; nothing
// when one of them is no input of the page or has no text.
std::optional<std::vector<ReadInput>> reader_sets(const CandidateReading& reading, const SentenceContext& context) {
  std::vector<ReadInput> sets;
  for (const auto& input : reading.inputs) {
    const std::string& symbol = input.first;
    auto [text, unit] = value_text(engine_value_to_json(input.second));
    if (text.empty()) return std::nullopt;
    const auto in = std::find_if(context.inputs.begin(), context.inputs.end(),
                                 [&](const InputView& i) { return i.symbol == symbol; });
    if (in == context.inputs.end()) return std::nullopt;
    if (unit.empty() && in->has_unit) unit = in->unit;
    sets.push_back({symbol, std::move(text), std::move(unit)});
  }
  return sets;
}

// A quantity the reader left unread placed on the one input of its kind
// ("after 2 days"), and the sentence read again without it.
void place_left_by_kind(PageStatements& own, std::vector<ReadInput>& sets, CandidateReading& reading,
                        const SentenceContext& context, const std::function<CandidateReading(const Clause&)>& read) {
  std::set<std::string> taken;
  for (const ReadInput& s : sets) taken.insert(s.symbol);
  for (const auto& input : reading.inputs) taken.insert(input.first);
  const std::vector<ReadInput> by_kind = place_by_kind(own.rest, context, taken);
  if (by_kind.empty()) return;
  reading = read(own.rest);
  sets.insert(sets.end(), by_kind.begin(), by_kind.end());
}

} // namespace

ReaderOutcome unanswered_on_page(std::string_view sentence, const SentenceContext& context) {
  const std::optional<OpenPage> page = open_civil_page(context);
  const std::vector<SentenceWord> words = strip_fillers(sentence_words(sentence));
  if (!page || words.empty() || !is_one_of(kYesNoWords, words.front().lower)) return std::nullopt;
  const AskedQuestion asked = read_asked_question(sentence);
  const auto* reading = std::get_if<Reading>(&asked);
  if (reading == nullptr || reading->capability.key != page->key || !reading->inputs.empty()) return std::nullopt;
  // A value whose name says what the question asks of the page's thing:
  // "is the slope safe?" and the factor of safety of the slope.
  std::vector<std::string> title = name_stems(context.capability_name);
  Clause said;
  for (const SentenceWord& w : Words(words).subspan(1)) {
    const std::vector<std::string> stems = name_stems(w.lower);
    const bool of_title = !stems.empty() && std::find(title.begin(), title.end(), stems.front()) != title.end();
    if (!of_title && !is_stop_word(w.lower) && !is_generic_word(w.lower) && w.lower != "?") said.push_back(w);
  }
  if (!said.empty() && !context.answer_stale)
    for (const ValueView& v : context.answer_values)
      if (names_every_word(said, v)) return say(describe_value(v));
  std::vector<std::string> outputs;
  if (const CapData* card = find_cap_data(kCivilModelId, page->key))
    for (const CardOutput& out : card->outputs) outputs.push_back(out.symbol);
  return message_outcome(fmt::format("\"{}\" is no question this page answers: it computes {} from its inputs {}; "
                                     "nothing was changed",
                                     std::string(trim_white_space(sentence)), join(outputs, ", "),
                                     input_symbol_list(context.inputs)));
}

ReaderOutcome page_question(std::string_view sentence, const SentenceContext& context) {
  const std::optional<OpenPage> page = open_civil_page(context);
  if (!page || names_another_page(sentence, context, page->key)) return std::nullopt;
  const std::vector<SentenceWord> words = strip_fillers(sentence_words(sentence));
  // The page's own forms first ("3.5 m wide", "it should be 1.8 m"); an
  // amount of change is never a value.
  PageStatements own = own_statements(words, context);
  if (own.refusal) return message_outcome(*own.refusal);
  if (std::optional<std::string> amount = change_amount_refusal(own.rest, context)) return message_outcome(*amount);
  // The question reader reads what the page's forms left: the sentence as
  // written when they took nothing.
  const auto read = [&](const Clause& rest) {
    return bind_values(*page->model, *question_index(*page->model), *page->capability,
                       tokenize_question(join_typed(rest)));
  };
  CandidateReading reading = own.sets.empty() ? bind_values(*page->model, *question_index(*page->model),
                                                            *page->capability, tokenize_question(sentence))
                                              : read(own.rest);
  std::vector<ReadInput> sets = std::move(own.sets);
  if (reading.unread > 0 && sets.empty()) {
    // The conditions of the question as the page's own setting clauses.
    if (std::vector<ReadInput> conditions = condition_sets(sentence, context); !conditions.empty())
      return set_and_compute(page->key, context, conditions, reading.target);
  }
  if (reading.unread > 0) place_left_by_kind(own, sets, reading, context, read);
  if (reading.unread > 0) return unplaced(own.rest, words, context, reading);
  if (reading.inputs.empty() && sets.empty()) return answered_as_it_stands(words, context, reading.target);
  std::optional<std::vector<ReadInput>> placed = reader_sets(reading, context);
  if (!placed) return std::nullopt;
  sets.insert(sets.end(), placed->begin(), placed->end());
  return set_and_compute(page->key, context, sets, reading.target);
}

} // namespace zu::desktop::intent
