//===- page_question.cpp - A question about the page on screen, kept on it --===//

#include "intent/page_question.h"

#include <algorithm>
#include <cmath>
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
#include "intent/admissible.h"
#include "intent/cleanup.h"
#include "intent/input_names.h"
#include "intent/input_sentences.h"
#include "intent/interpret.h"
#include "intent/list_values.h"
#include "intent/on_screen.h"
#include "intent/page_statements.h"
#include "intent/reader_word_sets.h"
#include "intent/unit_words.h"
#include "intent/word_filters.h"
#include "intent/word_tests.h"
#include "search/question_bridge.h"
#include "zu/base/num.h"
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
  // The result asked for, by the page's own words where they say it.
  const auto target = [&] { return asked_result_of(words, context, reading.target); };
  std::vector<ReadInput> sets = std::move(own.sets);
  if (reading.unread > 0 && sets.empty()) {
    // The conditions of the question as the page's own setting clauses.
    if (std::vector<ReadInput> conditions = condition_sets(sentence, context); !conditions.empty())
      return set_and_compute(page->key, context, conditions, target());
  }
  if (reading.unread > 0) place_left_by_kind(own, sets, reading, context, read);
  if (reading.unread > 0) return unplaced(own.rest, words, context, reading);
  if (reading.inputs.empty() && sets.empty()) return answered_as_it_stands(words, context, target());
  std::optional<std::vector<ReadInput>> placed = reader_sets(reading, context);
  if (!placed) return std::nullopt;
  sets.insert(sets.end(), placed->begin(), placed->end());
  return set_and_compute(page->key, context, sets, target());
}

// [SECTION] The result asked for, and every value stated placed

namespace {

// Words that only frame a question: "what is the ...", "what would ... be".
constexpr std::string_view kQuestionFrame[] = {
    "what", "whats", "what's", "is", "are", "the", "a", "an", "would", "will", "be", "?", ",", "how", "much",
    "does", "do", "now", "then", "of", "my", "this", "it", "i", "get", "we", "our", "there", "was", "tell", "me"};

// Words that open the conditions of a question.
constexpr std::string_view kConditionOpeners[] = {"if", "when", "with", "for", "given", "assuming", "suppose",
                                                  "supposing", "at", "after", "where"};

// Words of a flow: "what's the flow", "the flow rate", "how much flows".
constexpr std::string_view kFlowNames[] = {"flow", "flows", "flowing", "rate", "of"};

// The question's words before its conditions.
Words question_part(Words words) {
  std::size_t end = 0;
  while (end < words.size() && !is_one_of(kConditionOpeners, words[end].lower)) ++end;
  return words.first(end);
}

// "how saturated is the soil" asks for the degree of saturation, the
// quality the adjective names, not a result the adjective only describes
// ("saturated unit weight"): the one result whose meaning holds another
// word of the adjective's stem.
std::optional<std::string> quality_asked(Words words, const std::vector<CardOutput>& outputs) {
  if (words.size() < 2 || words.front().lower != "how") return std::nullopt;
  const std::string& adjective = words[1].lower;
  const std::string stem = word_stem(adjective);
  if (stem.size() < 4) return std::nullopt;
  std::optional<std::string> quality;
  for (const CardOutput& out : outputs) {
    bool noun = false;
    for (const SentenceWord& w : sentence_words(out.meaning))
      for (const std::string& m : name_stems(w.lower)) noun = noun || (m == stem && w.lower != adjective);
    if (!noun) continue;
    if (quality) return std::nullopt;
    quality = out.symbol;
  }
  return quality;
}

// "what's the flow", "what is the flow rate": the one result in m^3/s,
// which the reader would take for the flow area.
std::optional<std::string> flow_asked(Words words, const std::vector<CardOutput>& outputs) {
  bool flow = false;
  for (const SentenceWord& w : question_part(words)) {
    if (is_one_of(kQuestionFrame, w.lower)) continue;
    if (!is_one_of(kFlowNames, w.lower)) return std::nullopt;
    flow = flow || w.lower.starts_with("flow");
  }
  if (!flow) return std::nullopt;
  std::optional<std::string> found;
  for (const CardOutput& out : outputs) {
    if (out.unit != "m^3/s") continue;
    if (found) return std::nullopt;
    found = out.symbol;
  }
  return found;
}

} // namespace

std::optional<std::string> asked_result_of(Words words, const SentenceContext& context,
                                           const std::optional<std::string>& reader_target) {
  if (std::optional<std::string> how = how_asked_result(question_part(words), context)) return how;
  const auto parts = context.open_path ? split_open_path(*context.open_path) : std::nullopt;
  const CapData* card = parts ? find_cap_data(parts->first, parts->second) : nullptr;
  if (card == nullptr) return reader_target;
  if (std::optional<std::string> quality = quality_asked(words, card->outputs)) return quality;
  if (std::optional<std::string> flow = flow_asked(words, card->outputs)) return flow;
  const Words asked = question_part(words);
  // A result's symbol as typed names it, though its letter frames a
  // question as "a" and "I" do: "what is A", "what is I", never "what
  // would I get" or "a channel".
  const auto result_symbol = [&](std::size_t i) {
    const bool named_after = i > 0 && (asked[i - 1].lower == "is" || asked[i - 1].lower == "whats" ||
                                       asked[i - 1].lower == "what's" || asked[i - 1].lower == "the");
    const bool letter = asked[i].typed.size() == 1;
    return (named_after || !letter) && std::any_of(card->outputs.begin(), card->outputs.end(),
                                                   [&](const CardOutput& o) { return o.symbol == asked[i].typed; });
  };
  Clause named;
  for (std::size_t i = 0; i < asked.size(); ++i)
    if (!is_one_of(kQuestionFrame, asked[i].lower) || result_symbol(i)) named.push_back(asked[i]);
  if (named.empty()) return reader_target;
  // A result named by its symbol alone, as typed ("what is Pa", "what is
  // A"), which the reader may take for a unit or an article.
  if (named.size() == 1 && !names_input_symbol(context.inputs, named.front()))
    for (const CardOutput& out : card->outputs)
      if (out.symbol == named.front().typed) return out.symbol;
  // A result named by the words of its meaning ("the cumulative
  // infiltration", "the effective vertical stress"): the reader's pick
  // stands only when its meaning says every word asked.
  std::vector<InputView> results;
  for (const CardOutput& out : card->outputs) {
    InputView r;
    r.symbol = out.symbol;
    r.meaning = out.meaning.substr(0, out.meaning.find(" ("));
    results.push_back(std::move(r));
  }
  // The results whose meaning says every word asked, in the card's order
  // (the same result in two units: its first).
  std::vector<std::string> saying;
  for (const InputView& r : results)
    if (match_input(std::vector<InputView>{r}, named).found()) saying.push_back(r.symbol);
  if (saying.empty()) return reader_target;
  // A result whose meaning is the words asked and no more ("the time",
  // beside "the time factor") is the one asked for: the reader's pick when
  // it is one, else the first, where the card gives it in two units.
  const std::vector<std::string> asked_stems = flat_hyphen_stems(content_words(word_texts(named)));
  const auto exactly = [&](const InputView& r) {
    return std::find(saying.begin(), saying.end(), r.symbol) != saying.end() && name_stems(r.meaning) == asked_stems;
  };
  const auto reader = std::find_if(results.begin(), results.end(),
                                   [&](const InputView& r) { return r.symbol == reader_target; });
  if (reader != results.end() && exactly(*reader)) return reader_target;
  for (const InputView& r : results)
    if (exactly(r)) return r.symbol;
  if (std::find(saying.begin(), saying.end(), reader_target) != saying.end()) return reader_target;
  return saying.front();
}

std::vector<StatedNumber> stated_numbers(Words words, const SentenceContext& context) {
  std::vector<StatedNumber> out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::optional<SpokenNumber> n = signed_number(words, i);
    if (!n) continue;
    // "one" said alone is a pronoun as often as a number ("a 3 m wide one").
    if (words[i].lower == "one" && !n->unit && n->words == 1) continue;
    // A number of an input's name ("the head at x = 0") states no value.
    const bool of_name = i > 0 && std::any_of(context.inputs.begin(), context.inputs.end(), [&](const InputView& in) {
      const std::string meaning = " " + unicode_lower(in.meaning) + " ";
      return meaning.find(" " + words[i - 1].lower + " " + words[i].lower + " ") != std::string::npos;
    });
    if (!of_name) out.push_back(StatedNumber{i, *n});
    i += n->words - 1;
  }
  return out;
}

namespace {

bool close_to(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({std::fabs(a), std::fabs(b), 1e-300}); }

// The values a number said may come to on an input: as said, as a
// fraction of a percentage, converted to the unit the set gives, the unit
// the input counts in or the unit of its list's items.
std::vector<double> values_said(const SpokenNumber& n, const InputView* input, const std::string& set_unit) {
  std::vector<double> out{n.value};
  if (!n.unit) return out;
  if (*n.unit == "%") out.push_back(n.value / 100.0);
  const std::optional<Unit> said = unit_of(*n.unit);
  if (!said) return out;
  std::vector<Unit> units;
  if (const std::optional<Unit> u = set_unit.empty() ? std::nullopt : unit_of(set_unit)) units.push_back(*u);
  if (input != nullptr) {
    if (const std::optional<CountedUnit> counted = counted_unit(*input)) units.push_back(counted->unit);
    if (const std::optional<std::string> item = list_item_unit(*input))
      if (const std::optional<Unit> u = unit_of(*item)) units.push_back(*u);
  }
  for (const Unit& to : units)
    if (same_quantity(*said, to) && to.scale != 0.0) out.push_back(n.value * said->scale / to.scale);
  return out;
}

} // namespace

bool number_used(const SpokenNumber& n, const std::vector<action::Set>& sets, const SentenceContext& context) {
  for (const action::Set& set : sets) {
    const std::vector<double> said = values_said(n, input_named(context, set.input), set.unit.value_or(""));
    std::size_t start = 0;
    while (start <= set.value.size()) {
      const std::size_t comma = set.value.find(',', start);
      const std::optional<double> item = parse_float_text(trim_white_space(
          std::string_view(set.value).substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
      if (item && std::any_of(said.begin(), said.end(), [&](double v) { return close_to(*item, v); })) return true;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return false;
}

namespace {

std::vector<action::Set> plan_sets(const ReaderOutcome& o) {
  std::vector<action::Set> sets;
  if (const auto* plan = o ? std::get_if<SentencePlan>(&*o) : nullptr)
    for (const action::Action& a : plan->actions)
      if (const auto* set = std::get_if<action::Set>(&a)) sets.push_back(*set);
  return sets;
}

// The numbers stated that neither stand in `covered` words nor are used by
// the sets.
std::vector<StatedNumber> left_over(const std::vector<StatedNumber>& numbers, const std::vector<action::Set>& sets,
                                    const std::vector<bool>& covered, const SentenceContext& context) {
  std::vector<StatedNumber> out;
  for (const StatedNumber& n : numbers) {
    const bool in_covered = n.at < covered.size() && covered[n.at];
    if (!in_covered && !number_used(n.number, sets, context)) out.push_back(n);
  }
  return out;
}

// The clauses of the sentence that each give one input of the page its
// value as a setting would ("..., n = 0.015"): their sets, and their words
// marked in `covered`.
std::vector<action::Set> clause_settings(Words words, const SentenceContext& context, std::vector<bool>& covered) {
  std::vector<action::Set> sets;
  std::size_t cursor = 0;
  for (const Clause& clause : split_clauses(words)) {
    // Where the clause stands: the clauses keep the words' order.
    std::size_t at = cursor;
    while (at < words.size() && words[at].typed != clause.front().typed) ++at;
    if (at + clause.size() > words.size()) break;
    cursor = at + clause.size();
    const ReaderOutcome o = set_input_sentence(clause, context);
    const auto* plan = o ? std::get_if<SentencePlan>(&*o) : nullptr;
    if (plan == nullptr || plan->actions.size() != 1) continue;
    const auto* set = std::get_if<action::Set>(&plan->actions.front());
    if (set == nullptr) continue;
    sets.push_back(*set);
    for (std::size_t i = at; i < cursor; ++i) covered[i] = true;
  }
  return sets;
}

// The refusal of a sentence whose values `unplaced` no reading places,
// naming them as written; nothing changes.
SentenceOutcome unplaced_values(Words words, const std::vector<StatedNumber>& unplaced,
                                const SentenceContext& context) {
  Clause said;
  for (const StatedNumber& n : unplaced) {
    if (!said.empty()) said.push_back(sentence_word(","));
    for (std::size_t i = n.at; i < n.at + n.number.words && i < words.size(); ++i) said.push_back(words[i]);
  }
  return message_outcome(unplaced_refusal(said, context, {}));
}

// The sets made, the page computed with them, and its answer to the result
// asked for said; or why the page gives none.
SentenceOutcome answered_with(const std::vector<action::Set>& sets, const std::optional<std::string>& target,
                              const SentenceContext& context) {
  std::vector<action::Action> actions(sets.begin(), sets.end());
  actions.push_back(action::Compute{});
  std::optional<std::string> said;
  if (const std::optional<ComputeResult> after = page_result_after(context, read_inputs(sets))) {
    said = answer_of(*after, target);
    if (!after->solved) {
      std::string reason(trim_white_space(after->message));
      said = fmt::format("The page gives no answer for these values: {}", reason.empty() ? "it refuses them" : reason);
    }
  }
  SentenceOutcome out = plan_outcome(std::move(actions), std::move(said));
  // The values a question states are supposed: "undo" and "undo all" take
  // them back to the user's own.
  std::get<SentencePlan>(out).what_if = !sets.empty();
  return out;
}

} // namespace

ReaderOutcome question_reading_on_page(std::string_view sentence, Words words, const SentenceContext& context) {
  const std::optional<OpenPage> page = open_civil_page(context);
  if (!page) return std::nullopt;
  const std::vector<StatedNumber> numbers = stated_numbers(words, context);
  if (numbers.empty()) return std::nullopt;
  const AskedQuestion asked = read_asked_question(sentence);
  const auto* reading = std::get_if<Reading>(&asked);
  if (reading == nullptr || reading->capability.key != page->key) return std::nullopt;
  std::vector<action::Set> sets;
  for (const ReadInput& in : reading->inputs) {
    const InputView* input = input_named(context, in.symbol);
    if (input == nullptr) return std::nullopt;
    std::string unit = in.unit.empty() && input->has_unit ? input->unit : in.unit;
    sets.push_back(action::Set{in.symbol, in.value, unit.empty() ? std::nullopt : std::optional<std::string>(unit)});
  }
  const std::vector<StatedNumber> unplaced = left_over(numbers, sets, std::vector<bool>(words.size(), false), context);
  if (!unplaced.empty()) return unplaced_values(words, unplaced, context);
  if (sets.empty()) return std::nullopt;
  return answered_with(sets, asked_result_of(words, context, reading->target), context);
}

ReaderOutcome settle_page_question(std::string_view sentence, Words words, const SentenceContext& context,
                                   const ReaderOutcome& on_page, const ReaderOutcome& stated,
                                   std::optional<std::pair<std::size_t, std::size_t>> condition) {
  const bool plan_a = on_page && std::holds_alternative<SentencePlan>(*on_page);
  const bool plan_b = stated && std::holds_alternative<SentencePlan>(*stated);
  // A question no reading put on this page is for the question reader.
  if (!plan_a && !plan_b && !on_page) return std::nullopt;
  const std::vector<StatedNumber> numbers = stated_numbers(words, context);
  const PageStatements own = own_statements(words, context);
  // A refusal of the page's own forms stands.
  if (!plan_a && !plan_b && (numbers.empty() || own.refusal)) return std::nullopt;
  const std::vector<action::Set> sets_a = plan_sets(on_page);
  // A question answered as the page stands states nothing it would drop.
  if (plan_a && sets_a.empty() && numbers.empty()) return on_page;
  const std::optional<OpenPage> page = open_civil_page(context);
  if (!page) return plan_a ? on_page : stated;
  std::optional<std::string> reader_target;
  {
    const CandidateReading reading = bind_values(*page->model, *question_index(*page->model), *page->capability,
                                                 tokenize_question(sentence));
    reader_target = reading.target;
  }
  const std::optional<std::string> target = asked_result_of(words, context, reader_target);
  const auto accept = [&](const std::vector<action::Set>& sets) -> ReaderOutcome {
    return answered_with(sets, target, context);
  };
  const std::vector<bool> nothing(words.size(), false);
  if (plan_a && !sets_a.empty() && left_over(numbers, sets_a, nothing, context).empty()) return accept(sets_a);
  std::vector<bool> in_condition(words.size(), false);
  if (condition)
    for (std::size_t i = condition->first; i < condition->first + condition->second && i < words.size(); ++i)
      in_condition[i] = true;
  const std::vector<action::Set> sets_b = plan_sets(stated);
  if (plan_b && !sets_b.empty() && left_over(numbers, sets_b, in_condition, context).empty()) return accept(sets_b);
  // Each reading placed some of the values: together, the page's own forms
  // first, then the conditions, the question reader's and the clauses that
  // each set one input.
  std::vector<action::Set> merged;
  std::vector<bool> covered = in_condition;
  for (std::size_t i = 0; i < own.used.size() && i < covered.size(); ++i) covered[i] = covered[i] || own.used[i];
  const auto add = [&](const action::Set& set) {
    if (std::none_of(merged.begin(), merged.end(), [&](const action::Set& m) { return m.input == set.input; }))
      merged.push_back(set);
  };
  for (const ReadInput& r : own.sets)
    add(action::Set{r.symbol, r.value, r.unit.empty() ? std::nullopt : std::optional<std::string>(r.unit)});
  for (const action::Set& set : sets_b) add(set);
  for (const action::Set& set : sets_a) add(set);
  for (const action::Set& set : clause_settings(words, context, covered)) add(set);
  const std::vector<StatedNumber> unplaced = left_over(numbers, merged, covered, context);
  if (unplaced.empty() && !merged.empty()) return accept(merged);
  // The refusal of the page's reading stands.
  if (!plan_a && !plan_b) return std::nullopt;
  if (unplaced.empty()) return plan_a ? on_page : stated;
  // The values no reading placed are named; nothing changes.
  return unplaced_values(words, unplaced, context);
}

} // namespace zu::desktop::intent
