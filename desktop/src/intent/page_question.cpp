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
#include "intent/change_question.h"
#include "intent/cleanup.h"
#include "intent/input_names.h"
#include "intent/input_sentences.h"
#include "intent/interpret.h"
#include "intent/list_values.h"
#include "intent/measure_words.h"
#include "intent/on_screen.h"
#include "intent/page_statements.h"
#include "intent/reader_word_sets.h"
#include "intent/unit_words.h"
#include "intent/word_filters.h"
#include "intent/what_if.h"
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

namespace {

// The result the words ask for by the page's own rules, else the reader's
// pick; the words that name a result where no result of the page is named
// by them go to `unmatched` when given (the reader's pick is then no more
// than a guess).
std::optional<std::string> asked_result_named(Words words, const SentenceContext& context,
                                              const std::optional<std::string>& reader_target, Clause* unmatched) {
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
  if (saying.empty()) {
    if (unmatched != nullptr) *unmatched = named;
    return reader_target;
  }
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

} // namespace

std::optional<std::string> asked_result_of(Words words, const SentenceContext& context,
                                           const std::optional<std::string>& reader_target) {
  return asked_result_named(words, context, reader_target, nullptr);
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

// [SECTION] A question about the open page, read as the question reader reads it

// "how much more water flows", "how much less": the question asks the
// difference the values it states make to the result, more or less.
enum class Difference { None, More, Less };

Difference difference_asked(Words words) {
  if (words.size() < 3 || words[0].lower != "how" || (words[1].lower != "much" && words[1].lower != "many"))
    return Difference::None;
  if (words[2].lower == "more") return Difference::More;
  if (words[2].lower == "less" || words[2].lower == "fewer") return Difference::Less;
  return Difference::None;
}

// A value's number as the engine gave it.
std::optional<double> raw_number(const ComputeResult& result, const std::string& symbol) {
  for (const ComputeValue& v : result.values)
    if (v.name == symbol) return parse_float_text(v.raw);
  return std::nullopt;
}

// The answer's value asked for (or its first): its symbol.
std::optional<std::string> asked_symbol(const ComputeResult& result, const std::optional<std::string>& target) {
  if (result.values.empty()) return std::nullopt;
  if (target)
    for (const ComputeValue& v : result.values)
      if (v.name == *target) return v.name;
  return result.values.front().name;
}

// What the page says once the sets run: the result asked for, and for a
// question of more or less the difference from the page as it stands; or
// why the page gives none.
std::optional<std::string> said_after(const std::vector<action::Set>& sets, const std::optional<std::string>& target,
                                      Difference difference, const SentenceContext& context) {
  const std::optional<ComputeResult> after = page_result_after(context, read_inputs(sets));
  if (!after) return std::nullopt;
  if (!after->solved) {
    std::string reason(trim_white_space(after->message));
    return fmt::format("The page gives no answer for these values: {}", reason.empty() ? "it refuses them" : reason);
  }
  std::optional<std::string> said = answer_of(*after, target);
  if (difference == Difference::None || !said) return said;
  const std::optional<std::string> symbol = asked_symbol(*after, target);
  const std::optional<ComputeResult> now = page_result_after(context, {});
  if (!symbol || !now || !now->solved) {
    const std::string reason = now ? std::string(trim_white_space(now->message)) : std::string();
    return fmt::format("{} The page as it stands gives no value to compare it with{}", *said,
                       reason.empty() ? std::string(".") : ": " + reason);
  }
  const std::optional<double> a = raw_number(*after, *symbol);
  const std::optional<double> b = raw_number(*now, *symbol);
  const auto shown = std::find_if(now->values.begin(), now->values.end(),
                                  [&](const ComputeValue& v) { return v.name == *symbol; });
  if (!a || !b || shown == now->values.end()) return said;
  const std::string unit = shown->unit.empty() ? std::string() : " " + shown->unit;
  const std::string before = shown->text + unit;
  const double d = *a - *b;
  if (d == 0.0) return fmt::format("{} That is the same as now.", *said);
  const bool more = d > 0.0;
  const bool as_asked = more == (difference == Difference::More);
  return fmt::format("{} That is {}{} {} than the {} now{}.", *said, format_sig(6, std::fabs(d)), unit,
                     more ? "more" : "less", before, as_asked ? "" : (more ? ", not less" : ", not more"));
}

// The sets made, the page computed with them, and what it says; a what-if:
// "undo" and "undo all" take the values back to the user's own.
SentenceOutcome answered_with(const std::vector<action::Set>& sets, const std::optional<std::string>& target,
                              const SentenceContext& context, Difference difference = Difference::None) {
  std::vector<action::Action> actions(sets.begin(), sets.end());
  actions.push_back(action::Compute{});
  SentenceOutcome out = plan_outcome(std::move(actions), said_after(sets, target, difference, context));
  std::get<SentencePlan>(out).what_if = !sets.empty();
  return out;
}

// The reader's reading of a text on the open page.
CandidateReading reading_on(const OpenPage& page, std::string_view text) {
  return bind_values(*page.model, *question_index(*page.model), *page.capability, tokenize_question(text));
}

// The question reader's reading of the question against every page (by
// its documented questions first): the page it reads the question onto.
std::optional<Reading> reading_of_question(std::string_view sentence) {
  AskedQuestion asked = read_asked_question(sentence);
  auto* reading = std::get_if<Reading>(&asked);
  if (reading == nullptr) return std::nullopt;
  return std::move(*reading);
}

// Whether the reading's page answers the question with every value it
// states: only then may a question that states values leave the page it
// was asked on, or be read onto it by its documented form.
bool answered_there(const std::optional<Reading>& reading) {
  return reading && reading->outcome == Outcome::Solved && reading->has_answer;
}

bool elsewhere(const std::optional<Reading>& reading, std::string_view key) {
  return reading && reading->capability.key != key;
}

// Words that ask, wherever they stand, and the verbs a request to compute
// opens with.
constexpr std::string_view kAskingWords[] = {"what", "how", "which", "why", "whats", "what's", "?"};
constexpr std::string_view kAskingVerbs[] = {"find", "calculate", "compute", "determine", "estimate", "tell", "give"};

bool asks_something(Words words) {
  return has_word_of(words, kAskingWords) || (!words.empty() && is_one_of(kAskingVerbs, words.front().lower));
}

// Words of a question before what it asks: "what is the", "how much".
constexpr std::string_view kAskingFrame[] = {"what", "whats", "what's", "is", "are", "the", "a", "an", "how", "much",
                                             "many", "would", "will", "be", "does", "do", "tell", "me"};

// The words of what a question asks, as typed: "power of the pump".
std::string asked_words(Words question) {
  std::size_t from = 0;
  while (from < question.size() && is_one_of(kAskingFrame, question[from].lower)) ++from;
  std::size_t to = question.size();
  while (to > from && (question[to - 1].lower == "?" || question[to - 1].lower == ",")) --to;
  return join_typed(question.subspan(from, to - from));
}

// The one result of the page whose meaning says the most of the words
// asked, and at least half of them ("how much energy is lost in the jump"
// and the head lost in the jump); none when two say as much.
std::optional<std::string> result_saying_most(const Clause& named, const std::vector<CardOutput>& outputs) {
  const std::vector<std::string> asked = flat_hyphen_stems(content_words(word_texts(named)));
  if (asked.empty()) return std::nullopt;
  std::optional<std::string> best;
  std::size_t most = 0;
  bool tie = false;
  for (const CardOutput& out : outputs) {
    const std::vector<std::string> stems = name_stems(out.meaning.substr(0, out.meaning.find(" (")));
    std::size_t said = 0;
    for (const std::string& a : asked) said += std::find(stems.begin(), stems.end(), a) != stems.end() ? 1 : 0;
    if (said > most) {
      most = said;
      best = out.symbol;
      tie = false;
    } else if (said == most && said > 0) {
      tie = true;
    }
  }
  if (tie || 2 * most < asked.size()) return std::nullopt;
  return best;
}

// The result the question asks of this page (nothing: it names none, and
// the page's first answers it), or the refusal that says the page does not
// compute what it names.
std::variant<std::optional<std::string>, SentenceMessage> target_on_page(Words words, const SentenceContext& context,
                                                                        const CandidateReading& reading) {
  // What it asks starts at its asking word ("adjust H to 0.3 m, what is
  // Q?"), after the verb of a request ("compute the discharge").
  Words question = words;
  for (std::size_t i = 1; i < words.size(); ++i)
    if (is_one_of(kAskingWords, words[i].lower) && words[i].lower != "?" && !is_one_of(kAskingWords, words[0].lower)) {
      question = words.subspan(i);
      break;
    }
  if (!question.empty() && is_one_of(kAskingVerbs, question.front().lower)) question = question.subspan(1);
  Clause unmatched;
  std::optional<std::string> target = asked_result_named(question, context, reading.target, &unmatched);
  if (unmatched.empty()) return target;
  const auto parts = context.open_path ? split_open_path(*context.open_path) : std::nullopt;
  const CapData* card = parts ? find_cap_data(parts->first, parts->second) : nullptr;
  if (card == nullptr) return target;
  // The values it states, their measures ("a 5 m wide channel") and the
  // words of the page's own thing and title name no result ("the flow over
  // the weir" on the weir's page is its flow).
  const std::vector<std::string> title = name_stems(card->name + " " + context.capability_name);
  Clause without;
  for (std::size_t i = 0; i < question.size(); ++i) {
    if (const std::optional<SpokenNumber> n = spoken_number(question, i)) {
      i += n->words - 1;
      if (i + 1 < question.size() && measure_word(question[i + 1].lower)) ++i;
      continue;
    }
    const std::vector<std::string> stems = name_stems(question[i].lower);
    const bool of_title = !stems.empty() && std::all_of(stems.begin(), stems.end(), [&](const std::string& st) {
      return std::find(title.begin(), title.end(), st) != title.end();
    });
    if (!of_title) without.push_back(question[i]);
  }
  Clause asked;
  target = asked_result_named(without, context, reading.target, &asked);
  if (asked.empty()) return target;
  std::vector<std::string> content = content_words(word_texts(asked));
  std::erase_if(content, [](const std::string& w) { return is_stop_word(w) || is_generic_word(w); });
  if (content.empty()) return target;
  // "the flow over the weir": the one result in m^3/s.
  if (std::all_of(content.begin(), content.end(), [](const std::string& w) { return is_one_of(kFlowNames, w); })) {
    Clause flow{sentence_word("flow")};
    if (std::optional<std::string> q = flow_asked(flow, card->outputs)) return q;
  }
  if (std::optional<std::string> most = result_saying_most(asked, card->outputs)) return most;
  std::vector<std::string> outputs;
  for (const CardOutput& out : card->outputs) outputs.push_back(out.symbol);
  return SentenceMessage{fmt::format("this page does not compute \"{}\": it computes {} from its inputs {}; nothing "
                                     "was changed",
                                     asked_words(question_part(question)), join(outputs, ", "),
                                     input_symbol_list(context.inputs))};
}

// A value read as the set that puts it on its input.
action::Set set_of(const ReadInput& r) {
  return action::Set{r.symbol, r.value, r.unit.empty() ? std::nullopt : std::optional<std::string>(r.unit)};
}

// The words as written: a mark of punctuation stands against the word
// before it ("200 m?"), as the question reader reads a question typed.
std::string written_text(Words words) {
  std::string out;
  for (const SentenceWord& w : words) {
    const bool mark = w.typed == "?" || w.typed == "," || w.typed == "!" || w.typed == ";";
    if (!out.empty() && !mark) out += ' ';
    out += w.typed;
  }
  return out;
}

// The words less those marked.
Clause unmarked(Words words, const std::vector<bool>& marked) {
  Clause out;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (i >= marked.size() || !marked[i]) out.push_back(words[i]);
  return out;
}

// Two sets of one input.
std::optional<SentenceMessage> two_values(const std::vector<action::Set>& sets, const SentenceContext& context) {
  for (std::size_t i = 0; i < sets.size(); ++i)
    for (std::size_t j = i + 1; j < sets.size(); ++j)
      if (sets[i].input == sets[j].input) {
        const InputView* input = input_named(context, sets[i].input);
        return SentenceMessage{fmt::format("the sentence gives {} two values: say one; nothing was changed",
                                           input != nullptr ? fmt::format("{} ({})", input->symbol, input->meaning)
                                                            : sets[i].input)};
      }
  return std::nullopt;
}

// Words that open the conditions of a question about the page.
constexpr std::string_view kStatingOpeners[] = {"if", "when", "for", "with", "where", "given", "assuming", "suppose"};

// The inputs the condition's clauses name as settings would ("if the width
// is 5 m and b is 6 m" names b twice): only to say why a question the
// reader leaves unread is refused; nothing is placed from them.
std::vector<action::Set> named_in_conditions(Words words, const SentenceContext& context) {
  std::size_t at = 0;
  while (at < words.size() && !is_one_of(kStatingOpeners, words[at].lower)) ++at;
  std::vector<action::Set> sets;
  if (at + 1 >= words.size()) return sets;
  for (const Clause& clause : split_clauses(words.subspan(at + 1))) {
    const ReaderOutcome o = set_input_sentence(clause, context);
    const auto* plan = o ? std::get_if<SentencePlan>(&*o) : nullptr;
    if (plan != nullptr && plan->actions.size() == 1)
      if (const auto* set = std::get_if<action::Set>(&plan->actions.front())) sets.push_back(*set);
  }
  return sets;
}

// The refusal of a question whose values the page does not all place: an
// input named twice, else the reader's own words on the values it could not
// place, else what the condition's words say of the input they name ("y
// (flow depth) is in m; 2 kN is another quantity"), else the values
// themselves. The page and its values stay.
std::string not_placed_text(Words words, const Clause& rest, const CandidateReading& reading,
                            const std::vector<action::Set>& placed, const SentenceContext& context) {
  if (std::optional<SentenceMessage> twice = two_values(named_in_conditions(words, context), context))
    return twice->text;
  if (ReaderOutcome stated = stated_condition(words, context))
    if (const auto* m = std::get_if<SentenceMessage>(&*stated)) return m->text;
  const std::vector<std::string> doubts(reading.doubt.begin(),
                                        reading.doubt.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                    reading.value_doubts, reading.doubt.size())));
  if (!doubts.empty())
    return fmt::format("{}: this page's inputs are {}; nothing was changed", join(doubts, "; "),
                       input_symbol_list(context.inputs));
  std::vector<ReadInput> values;
  for (const action::Set& set : placed) values.push_back({set.input, set.value, set.unit.value_or("")});
  return unplaced_refusal(rest, context, values);
}

// Where the question reader reads the question onto another page that it
// cannot answer with the values stated: what that page needs besides, for
// the refusal to say.
std::string another_page_note(const std::optional<Reading>& other, std::string_view sentence,
                              const SentenceContext& context, std::string_view key) {
  if (!other || other->needs.empty() || other->inputs.empty() || !names_another_page(sentence, context, key))
    return std::string();
  return fmt::format(" (as a question for \"{}\" it needs {} as well: open that page, or say them)",
                     other->capability.name, join(other->needs, ", "));
}

} // namespace

ReaderOutcome question_on_page(std::string_view sentence, Words words, const SentenceContext& context) {
  const std::optional<OpenPage> page = open_civil_page(context);
  if (!page) return std::nullopt;
  // Changes by an amount ("50 m further out") and the page's inputs named
  // again ("y is wrong, it should be 1.8 m") are read first; the question
  // reader reads what they leave, and places every other value.
  const QuestionChanges changes = changes_in_question(words, context);
  if (changes.refusal) return SentenceOutcome{*changes.refusal};
  Clause rest = unmarked(words, changes.used);
  PageStatements own = own_statements(rest, context);
  if (own.refusal) return message_outcome(*own.refusal);
  rest = std::move(own.rest);
  // An amount of change no change reads is no value.
  if (std::optional<std::string> amount = change_amount_refusal(rest, context)) return message_outcome(*amount);
  if (says_an_amount_of_change(rest))
    return message_outcome(fmt::format("\"{}\" says an amount of change, which is no value: say the change as a "
                                       "command of its own (\"increase\" or \"reduce\", the input and the amount); "
                                       "nothing was changed",
                                       std::string(trim_white_space(sentence))));
  const bool whole = changes.sets.empty() && own.sets.empty();
  const std::string rest_text = written_text(rest);
  const CandidateReading reading = reading_on(*page, whole ? sentence : std::string_view(rest_text));
  std::vector<action::Set> sets = changes.sets;
  for (const ReadInput& r : own.sets) sets.push_back(set_of(r));
  const std::vector<StatedNumber> numbers = stated_numbers(rest, context);
  // What the question asks, without the words of more or less.
  const Difference difference = difference_asked(words);
  Clause question = rest;
  if (difference != Difference::None && question.size() > 2) question.erase(question.begin() + 2);
  // A question that states no value: answered from the page as it stands,
  // or the question reader's, which may open another page.
  if (sets.empty() && reading.inputs.empty() && numbers.empty() && reading.unread == 0) {
    if (names_another_page(sentence, context, page->key)) return std::nullopt;
    return answered_as_it_stands(words, context, asked_result_of(question, context, reading.target));
  }
  // Every value it states on its own input of this page, or refused here,
  // unless another page places every one and answers with them.
  const bool placed_all = reading.unread == 0 && reading.value_doubts == 0;
  const std::optional<std::vector<ReadInput>> read = reader_sets(reading, context);
  if (!placed_all || !read) {
    const std::optional<Reading> whole_reading = whole ? reading_of_question(sentence) : std::nullopt;
    if (answered_there(whole_reading)) {
      if (elsewhere(whole_reading, page->key)) return std::nullopt;
      // Read onto this page by the question reader's documented questions
      // ("... with pipe list = [1-2, 2-3, ...]"): its values, as it reads
      // them, set here.
      for (const ReadInput& r : whole_reading->inputs) sets.push_back(set_of(r));
      if (std::optional<SentenceMessage> twice = two_values(sets, context)) return SentenceOutcome{*twice};
      if (!asks_something(words)) return answered_with(sets, std::nullopt, context);
      return answered_with(sets, whole_reading->target, context, difference);
    }
    const std::optional<Reading> other = elsewhere(whole_reading, page->key) ? whole_reading : std::nullopt;
    std::vector<action::Set> named = sets;
    for (const ReadInput& r : read.value_or(std::vector<ReadInput>())) named.push_back(set_of(r));
    return message_outcome(not_placed_text(words, rest, reading, named, context) +
                           another_page_note(other, sentence, context, page->key));
  }
  for (const ReadInput& r : *read) sets.push_back(set_of(r));
  // A number the reader took for no value of the page.
  if (sets.empty()) return message_outcome(not_placed_text(words, rest, reading, sets, context));
  if (std::optional<SentenceMessage> twice = two_values(sets, context)) return SentenceOutcome{*twice};
  // The result it asks for, which this page computes, or another page that
  // places every value and answers with them. A statement of values asks
  // for nothing: the page's first result answers it.
  if (!asks_something(words)) return answered_with(sets, std::nullopt, context);
  const auto target = target_on_page(question, context, reading);
  if (const auto* refused = std::get_if<SentenceMessage>(&target)) {
    std::optional<Reading> other = whole ? reading_of_question(sentence) : std::nullopt;
    if (!elsewhere(other, page->key)) other.reset();
    if (answered_there(other)) return std::nullopt;
    return message_outcome(refused->text + another_page_note(other, sentence, context, page->key));
  }
  return answered_with(sets, std::get<std::optional<std::string>>(target), context, difference);
}

} // namespace zu::desktop::intent
