//===- index.cpp - The question index and its process-wide cache ----------===//
#include "zu/reader/index.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <variant>

#include "zu/base/text.h"
#include "zu/reader/word_sets.h"
#include "zu/reader/words.h"

namespace zu {

namespace {

// Writes eight bytes, lowest first, whatever the machine's byte order: 258 becomes 2, 1 and six
// zero bytes. The fixed width means that a count needs no separator after it.
void append_u64_le(std::string& out, std::uint64_t n) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

// Covers the id, the version, the keys, the procedures' names and the counts of forms, templates
// and inputs. question_index computes it on each call, so it stays much cheaper than a build.
std::uint64_t model_key_hash(const Model& model) {
  std::string s;
  // The byte 0xFF doesn't occur in valid UTF-8, so it marks where a text ends: "ab" then "c"
  // hashes other bytes than "a" then "bc".
  const char sep = static_cast<char>(0xFF);
  s += model.id;
  s += sep;
  s += model.version;
  s += sep;
  append_u64_le(s, model.forms.size());
  for (const Relation& r : model.relations) {
    s += r.key;
    s += sep;
  }
  for (const Capability& c : model.procedures) {
    s += c.key;
    s += sep;
    s += c.name;
    s += sep;
    append_u64_le(s, c.templates.size());
    append_u64_le(s, c.inputs.size());
  }
  return siphash13_zero_key(s);
}

// The model pointer serves only as an address to compare. The index is shared, so dropping a
// record leaves it alive for callers that still hold it.
struct CacheRecord {
  const Model* model;
  std::uint64_t hash;
  std::shared_ptr<const QuestionIndex> index;
};

constexpr std::size_t CACHE_LIMIT = 64;

// A local static is set up on first use, and the language makes that safe between threads. Hold
// this lock for as long as cache() is being read or changed.
std::mutex& cache_lock() {
  static std::mutex m;
  return m;
}

std::vector<CacheRecord>& cache() {
  static std::vector<CacheRecord> records;
  return records;
}

} // namespace

// SipHash with one round for each 8-byte block and three to finish.
std::uint64_t siphash13_zero_key(std::string_view bytes) {
  std::uint64_t v0 = 0x736f6d6570736575ULL, v1 = 0x646f72616e646f6dULL;
  std::uint64_t v2 = 0x6c7967656e657261ULL, v3 = 0x7465646279746573ULL;
  auto round = [&] {
    v0 += v1; v1 = std::rotl(v1, 13); v1 ^= v0; v0 = std::rotl(v0, 32);
    v2 += v3; v3 = std::rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = std::rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = std::rotl(v1, 17); v1 ^= v2; v2 = std::rotl(v2, 32);
  };
  const std::size_t n = bytes.size();
  // The whole blocks come first and the remainder goes into one last block. For 11 bytes, whole is
  // 8 and three bytes are left over.
  const std::size_t whole = n - n % 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    std::uint64_t m = 0;
    // The cast to unsigned char keeps bytes above 127 from being sign-extended over the rest of
    // the block.
    for (int b = 0; b < 8; ++b) m |= std::uint64_t(static_cast<unsigned char>(bytes[i + b])) << (8 * b);
    v3 ^= m;
    round();
    v0 ^= m;
  }
  // The low byte of the length fills the top byte of the last block. At most seven bytes remain,
  // so they never reach it, and an input of whole blocks still gets this last one.
  std::uint64_t last = std::uint64_t(n & 0xFF) << 56;
  for (std::size_t b = 0; whole + b < n; ++b)
    last |= std::uint64_t(static_cast<unsigned char>(bytes[whole + b])) << (8 * b);
  v3 ^= last;
  round();
  v0 ^= last;
  v2 ^= 0xFF;
  round();
  round();
  round();
  return v0 ^ v1 ^ v2 ^ v3;
}

// Appends a group even when the texts give no words. build_question_index picks groups by their
// position, so an empty one must still take its place.
void add_term_group(std::vector<TermGroup>& groups, const std::vector<std::string>& texts, float weight) {
  TermGroup g;
  g.weight = weight;
  for (const std::string& t : texts)
    for (std::string& w : content_words(t)) g.words.insert(std::move(w));
  groups.push_back(std::move(g));
}

// Sorting makes the signature independent of the order in which inputs are declared, and an empty
// type counts as "number". Duplicates stay, so two inputs alike differ from one.
InputSignature input_signature(const std::vector<CapabilityInput>& inputs, bool required_only) {
  InputSignature sig;
  for (const CapabilityInput& in : inputs) {
    if (required_only && !in.required) continue;
    sig.emplace_back(in.type.empty() ? std::string("number") : in.type, in.kind);
  }
  std::stable_sort(sig.begin(), sig.end());
  return sig;
}

// Capabilities that share the full input list come first, then those that share the required
// inputs. For an indexed capability the result includes its own key.
std::vector<std::string> sibling_capabilities(const QuestionIndex& index, const Capability& capability) {
  std::vector<std::string> out;
  InputSignature all = input_signature(capability.inputs, false);
  // The extra pair must be the same as the one build_question_index adds. It keeps full lists and
  // required-only lists apart in the one map, even where their inputs are equal.
  all.emplace_back("*", "all");
  for (const InputSignature& sig : {all, input_signature(capability.inputs, true)}) {
    auto it = index.capabilities_by_inputs.find(sig);
    if (it == index.capabilities_by_inputs.end()) continue;
    for (const std::string& k : it->second)
      if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
  }
  return out;
}

// Needs the entries and the vocabulary to be filled already. The tables are cleared first, so a
// second call rebuilds them; snippet_words, lower_keys and lower_names run parallel to entries.
void fill_search_tables(QuestionIndex& index) {
  index.postings.clear();
  index.snippet_words.clear();
  for (std::size_t e = 0; e < index.entries.size(); ++e) {
    // Each entry posts a word once, with the greatest weight among its groups: a word found in the
    // name (4.0) and in an example (1.0) is posted with 4.0. The views point into the entry's own
    // words, which this loop leaves unchanged.
    std::unordered_map<std::string_view, float> heaviest;
    for (const TermGroup& g : index.entries[e].groups)
      for (const std::string& w : g.words) {
        auto [it, fresh] = heaviest.emplace(w, g.weight);
        if (!fresh) it->second = std::max(it->second, g.weight);
      }
    for (const auto& [w, weight] : heaviest)
      index.postings[std::string(w)].emplace_back(static_cast<std::uint32_t>(e), weight);
  }
  index.snippet_words.reserve(index.entries.size());
  for (const IndexEntry& e : index.entries) {
    std::vector<std::vector<std::string>> words;
    for (const std::string& s : e.snippets) words.push_back(content_words(s));
    index.snippet_words.push_back(std::move(words));
  }
  index.vocabulary_table = prepare_vocabulary(index.vocabulary);
  index.lower_keys.clear();
  index.lower_names.clear();
  for (const IndexEntry& e : index.entries) {
    index.lower_keys.push_back(unicode_lower(e.key));
    index.lower_names.push_back(unicode_lower(e.name));
  }
}

namespace {

// The words before each "= value" of a documented question name its input:
// back from the "=" to the start of the statement ("with", "and", ",").
void add_documented_names(const DocumentedQuestion& d, QuestionIndex& ix) {
  // Only values read from a token straight after "=" give names. The index must be at least 2, to
  // leave room for the "=" and a token before it.
  for (const DocumentedInput& in : d.inputs) {
    const auto* p = std::get_if<input_source::position>(&in.source);
    if (!p || p->index < 2 || d.tokens[p->index - 1].raw != "=") continue;
    std::unordered_set<std::string>& names = ix.documented_names[d.key][in.symbol];
    std::vector<std::string> phrase;
    // Starts at the token before the "=" and can't run below 0, since k is tested before it is
    // lowered. In "with initial speed = 5" it visits "speed", then "initial", and stops at "with".
    for (std::size_t k = p->index - 1; k-- > 0;) {
      const Token& t = d.tokens[k];
      if (t.kind != TokenKind::word || t.text == "with" || t.text == "and") break;
      for (const std::string& form : content_words(t.text)) {
        names.insert(form);
        phrase.push_back(form);
      }
    }
    std::reverse(phrase.begin(), phrase.end());  // read back from the "="
    std::vector<std::vector<std::string>>& phrases = ix.documented_name_phrases[d.key][in.symbol];
    // The same phrase may occur in several documented questions and is kept once for each input.
    if (!phrase.empty() && std::find(phrases.begin(), phrases.end(), phrase) == phrases.end())
      phrases.push_back(std::move(phrase));
  }
}

} // namespace

// The order of steps matters: entries give the word counts, these give the weights and the
// vocabulary, and the search tables, name weights and quantities build on what is there by then.
QuestionIndex build_question_index(const Model& model) {
  // Atomic, because question_index may run builds in several threads at once; each build still
  // gets its own serial, starting at 1.
  static std::atomic<std::uint64_t> built{0};
  QuestionIndex ix;
  ix.serial = ++built;
  ix.entries.reserve(model.relations.size() + model.procedures.size());
  for (const Relation& r : model.relations) {
    IndexEntry e;
    e.key = r.key;
    e.name = r.name;
    e.topic = r.family.empty() ? std::string("formulas") : underscores_as_spaces(r.family);
    add_term_group(e.groups, {r.name}, 4.0f);
    add_term_group(e.groups, {underscores_as_spaces(r.key)}, 3.5f);
    add_term_group(e.groups, {underscores_as_spaces(r.family)}, 2.0f);
    std::vector<std::string> symbol_texts;
    for (const RelationSymbol& s : r.symbols) symbol_texts.push_back(s.desc + " " + underscores_as_spaces(s.kind));
    add_term_group(e.groups, symbol_texts, 1.5f);
    add_term_group(e.groups, r.examples, 1.0f);
    add_term_group(e.groups, r.assumptions, 0.7f);
    e.snippets = r.examples;
    e.snippets.push_back(r.equation);
    e.summary = r.equation;
    e.kind = "formula";
    ix.entries.push_back(std::move(e));
  }
  for (const Capability& c : model.procedures) {
    IndexEntry e;
    e.key = c.key;
    e.name = c.name;
    e.topic = c.topic.empty() ? std::string("other") : underscores_as_spaces(c.topic);
    // The order of these calls fixes the group numbers: name 0, key 1, keywords 2, topic 3,
    // meanings 4, examples 5, method 6. The step that gathers model_words relies on them, so a new
    // group belongs at the end.
    add_term_group(e.groups, {c.name}, 4.0f);
    add_term_group(e.groups, {underscores_as_spaces(c.key)}, 3.5f);
    add_term_group(e.groups, c.keywords, 3.0f);
    // A missing topic still adds an empty group, so that the meanings stay at position 4.
    add_term_group(e.groups, c.topic.empty() ? std::vector<std::string>{} : std::vector{underscores_as_spaces(c.topic)},
                   2.0f);
    std::vector<std::string> meanings;
    for (const CapabilityInput& in : c.inputs) meanings.push_back(in.meaning);
    for (const CapabilityOutput& out : c.outputs) meanings.push_back(out.meaning);
    add_term_group(e.groups, meanings, 1.5f);
    std::vector<std::string> examples = c.templates;
    examples.insert(examples.end(), c.questions.begin(), c.questions.end());
    add_term_group(e.groups, examples, 1.0f);
    add_term_group(e.groups, {c.method}, 0.7f);
    // Moved only after add_term_group has read the examples.
    e.snippets = std::move(examples);
    e.snippets.push_back(c.method);
    e.summary = c.method;
    e.kind = "procedure";
    ix.entries.push_back(std::move(e));
  }

  // Document frequency: a word counts once per entry, whatever its groups.
  std::unordered_map<std::string, std::uint32_t> df;
  for (const IndexEntry& e : ix.entries) {
    std::unordered_set<std::string_view> seen;
    for (const TermGroup& g : e.groups)
      for (const std::string& w : g.words)
        if (seen.insert(w).second) ++df[w];
  }
  const float n = ix.entries.empty() ? 1.0f : static_cast<float>(ix.entries.size());
  ix.word_weight.reserve(df.size());
  ix.vocabulary.reserve(df.size());
  for (const auto& [w, count] : df) {
    // Rare words weigh more. Among 100 entries, a word found in one weighs log(101), about 4.6,
    // and a word found in all of them log(2), about 0.69, so no weight falls to zero.
    ix.word_weight.emplace(w, std::log(n / static_cast<float>(count) + 1.0f));
    ix.vocabulary.push_back(w);
  }
  // The map yields its words in no set order; sorting makes the vocabulary the same for each
  // build.
  std::sort(ix.vocabulary.begin(), ix.vocabulary.end());

  fill_search_tables(ix);

  // A form that doesn't load as a documented question is passed over without an error.
  for (const JsonValue& form : model.forms)
    if (std::optional<DocumentedQuestion> d = load_documented_question(model, form)) ix.documented.push_back(std::move(*d));
  for (const DocumentedQuestion& d : ix.documented) add_documented_names(d, ix);
  // The words the capabilities are named and described with: their names,
  // keywords, topics and meanings (term groups 0, 2, 3 and 4).
  WordSet model_words;
  for (const IndexEntry& e : ix.entries) {
    if (e.kind != "procedure") continue;
    for (const std::size_t g : {0u, 2u, 3u, 4u})
      if (g < e.groups.size()) model_words.insert(e.groups[g].words.begin(), e.groups[g].words.end());
  }
  // Needs the phrases that add_documented_names gathered, so it must follow that loop.
  ix.quantities = ModelVocabulary(model, ix.documented_name_phrases, std::move(model_words));

  for (const Relation& r : model.relations)
    for (const RelationSymbol& s : r.symbols) ix.known_symbols.insert(unicode_lower(s.name));
  for (const Capability& c : model.procedures)
    for (const CapabilityInput& in : c.inputs) {
      // Symbols are stored in lower case, so "V" and "v" share one entry.
      ix.known_symbols.insert(unicode_lower(in.symbol));
      for (const std::string& w : input_words(in)) ix.input_words.insert(w);
    }

  ix.name_words.reserve(ix.entries.size());
  for (const IndexEntry& e : ix.entries) {
    NameWords nw;
    nw.words = content_words(e.name);
    std::sort(nw.words.begin(), nw.words.end());
    // A word repeated in a name is kept once, so it adds its weight once. weight_of needs
    // word_weight, which was filled above.
    nw.words.erase(std::unique(nw.words.begin(), nw.words.end()), nw.words.end());
    for (const std::string& w : nw.words) nw.weight += ix.weight_of(w);
    ix.name_words.push_back(std::move(nw));
  }

  for (const Capability& c : model.procedures) {
    // Each capability is filed twice, by its required inputs and by its full list, for
    // sibling_capabilities to look up. Keys under one signature keep the model's order.
    ix.capabilities_by_inputs[input_signature(c.inputs, true)].push_back(c.key);
    InputSignature all = input_signature(c.inputs, false);
    all.emplace_back("*", "all");
    ix.capabilities_by_inputs[std::move(all)].push_back(c.key);
  }
  return ix;
}

// A cached index is returned only when both the model's address and its hash match, so a change
// that alters the hash leads to a new build.
std::shared_ptr<const QuestionIndex> question_index(const Model& model) {
  const std::uint64_t hash = model_key_hash(model);
  {
    std::lock_guard<std::mutex> hold(cache_lock());
    for (const CacheRecord& r : cache())
      if (r.model == &model && r.hash == hash) return r.index;
  }
  // Built outside the lock: a build takes milliseconds, a lookup microseconds.
  auto built = std::make_shared<const QuestionIndex>(build_question_index(model));
  std::lock_guard<std::mutex> hold(cache_lock());
  std::vector<CacheRecord>& records = cache();
  // Drops the record that was added first, not the one least recently used.
  if (records.size() >= CACHE_LIMIT) records.erase(records.begin());
  records.push_back({&model, hash, built});
  return built;
}

// The word is compared as it stands, so it must have the form that content_words gives to the
// words in the groups.
bool entry_has_word(const IndexEntry& entry, const std::string& word) {
  for (const TermGroup& g : entry.groups)
    if (g.words.contains(word)) return true;
  return false;
}

} // namespace zu
