//===- steps.cpp - Steps written as JSON: scripts and control lines -------===//

#include "action/steps.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace zu::desktop::action {

Step::Step() = default;
Step::Step(Action action, std::optional<float> hold, bool wait) : action(std::move(action)), hold(hold), wait(wait) {}
Step::Step(const Step&) = default;
// Declaring the destructor would by itself suppress the implicit moves, so the copies and moves
// are defaulted along with it. noexcept lets a growing vector move its steps instead of copying
// them.
Step::Step(Step&&) noexcept = default;
Step& Step::operator=(const Step&) = default;
Step& Step::operator=(Step&&) noexcept = default;
Step::~Step() = default;

// Gives the same hold and wait as a step that parse_action_json reads from a plain string.
Step plain_step(Action action) { return Step{std::move(action), std::nullopt, true}; }

namespace {

// Digits only: no sign, fraction or exponent.
std::optional<std::uint64_t> json_unsigned(const JsonValue* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  // read_unsigned_decimal accepts a leading plus, so it is turned away here; that reader itself
  // refuses a minus, a point or an exponent, so 1e3 is none. Working on the number's text avoids
  // rounding large integers through a double.
  if (v->number_text().starts_with('+')) return std::nullopt;
  return read_unsigned_decimal(v->number_text());
}

// A JSON number within [0, limit]; none when not a number or outside.
std::optional<double> json_number_within(const JsonValue* v, double limit) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const std::optional<double> x = json_number_to_double(v->number_text());
  if (!x || !std::isfinite(*x) || *x < 0.0 || *x > limit) return std::nullopt;
  return x;
}

// "seconds", or "secs" when "seconds" is absent.
TextResult<std::optional<float>> read_seconds(const JsonValue& o) {
  const JsonValue* v = o.find("seconds");
  // The second name is tried only when the first is absent, not when it is wrong: "seconds" as
  // null or as the text "3s" is an error even beside a good "secs".
  if (v == nullptr) v = o.find("secs");
  if (v == nullptr) return std::optional<float>();
  const std::optional<double> x = json_number_within(v, 600.0);
  if (!x) return error_text("\"seconds\" is 0 to 600");
  return std::optional<float>(static_cast<float>(*x));
}

std::string shortest_double(double x) {
  char buffer[64];
  // Without a format to_chars writes the shortest text that reads back as the same double. That
  // always fits in 64 characters, so its error code is not looked at. parse_size can read the
  // result even in exponent form.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, r.ptr);
}

TextResult<Action> read_wait(const JsonValue& o) {
  // Only whole milliseconds written as digits are a timed wait; any other
  // "ms" (absent, null, a text, negative, fractional) waits for idle.
  const JsonValue* ms = o.find("ms");
  const bool digits = ms != nullptr && ms->is_number() && !ms->number_text().empty() &&
                      ms->number_text().find_first_not_of("0123456789") == std::string::npos;
  if (!digits) return Action{WaitIdle{}};
  // Digits beyond 64 bits are still a whole number, only too long a wait.
  const std::optional<std::uint64_t> n = json_unsigned(ms);
  if (!n || *n > 600000) return error_text("wait at most 600000 ms");
  return Action{Wait{*n}};
}

TextResult<Action> read_title(const JsonValue& o) {
  // TRY hands an error straight back to the caller, so a bad time is reported before a missing
  // title.
  const std::optional<float> seconds = TRY(read_seconds(o));
  const std::optional<std::string> title = nonblank_text(json_text_field(o, {"title", "text"}));
  if (!title) return error_text("title needs \"title\"");
  Title t;
  t.title = *title;
  t.seconds = seconds;
  const JsonValue* chapter = o.find("chapter");
  // A title starts a chapter unless told otherwise: absent or true reuses the title, and false or
  // null gives none. The next branch can test is_bool alone because true has already been taken
  // here. A text is used as it stands, even when empty.
  if (chapter == nullptr || (chapter->is_bool() && chapter->as_bool())) {
    t.chapter = *title;
  } else if (chapter->is_null() || chapter->is_bool()) {
    t.chapter = std::nullopt;
  } else if (chapter->is_string()) {
    t.chapter = chapter->as_string();
  } else {
    return error_text("\"chapter\" is a title, or false");
  }
  t.subtitle = json_text_field(o, {"subtitle", "sub"}).value_or("");
  // Blank narration counts as none, while a blank subtitle is kept.
  t.narrate = nonblank_text(json_text_field(o, {"narrate", "say"}));
  return Action{std::move(t)};
}

TextResult<Action> read_narrate(const JsonValue& o) {
  const std::optional<std::string> text = nonblank_text(json_text_field(o, {"text", "say"}));
  if (!text) return error_text("narrate needs \"text\"");
  Narrate n;
  n.text = *text;
  const JsonValue* caption = o.find("caption");
  // Unlike a title's chapter, a caption has to be asked for: absent, null and false all mean none.
  // True repeats the spoken text, so {"text": "Hi", "caption": true} is captioned "Hi", and a text
  // replaces it.
  if (caption == nullptr || caption->is_null() || (caption->is_bool() && !caption->as_bool())) {
    n.caption = std::nullopt;
  } else if (caption->is_bool()) {
    n.caption = json_text_field(o, {"text", "say"});
  } else if (caption->is_string()) {
    n.caption = caption->as_string();
  } else {
    return error_text("\"caption\" is true, false or a text");
  }
  const JsonValue* block = o.find("block");
  // Only a real true sets it; the text "true" or the number 1 leaves it false without an error.
  n.block = block != nullptr && block->is_bool() && block->as_bool();
  return Action{std::move(n)};
}

TextResult<Action> read_open(const JsonValue& o) {
  const std::optional<std::string> model = json_text_field(o, {"model"});
  // "model" wins over "path" whenever it is present, even if empty. An empty capability is treated
  // as if it had not been given.
  if (model) {
    Open open{*model, json_text_field(o, {"capability"})};
    if (open.capability && open.capability->empty()) open.capability.reset();
    return Action{std::move(open)};
  }
  // A path is handed to the text reader as an "open" command, so it follows the rules of the text
  // form, including its error messages.
  if (const std::optional<std::string> path = json_text_field(o, {"path"})) return parse_action_text("open " + *path);
  return error_text("open needs \"model\" (and \"capability\") or \"path\"");
}

TextResult<Action> read_resize(const JsonValue& o) {
  const JsonValue* w = o.find("width");
  const JsonValue* h = o.find("height");
  // The pair is used only when both are finite numbers; otherwise "size" is tried. Numbers outside
  // the window limits do not fall back: parse_size reports them at once.
  if (w != nullptr && h != nullptr && w->is_number() && h->is_number()) {
    const std::optional<double> x = json_number_to_double(w->number_text());
    const std::optional<double> y = json_number_to_double(h->number_text());
    if (x && y && std::isfinite(*x) && std::isfinite(*y)) {
      // Going through text, as in "1600x1000", keeps the limits and their message in parse_size
      // alone, for both ways of writing a size.
      const Size size = TRY(parse_size(shortest_double(*x) + "x" + shortest_double(*y)));
      return Action{Resize{size.width, size.height}};
    }
  }
  const std::optional<std::string> text = json_text_field(o, {"size"});
  if (!text) return error_text("resize needs \"width\" and \"height\" or \"size\"");
  const Size size = TRY(parse_size(*text));
  return Action{Resize{size.width, size.height}};
}

TextResult<Action> read_scroll(const JsonValue& o) {
  const std::optional<std::string> region = json_text_field(o, {"region"});
  if (!region) return error_text("scroll needs \"region\"");
  std::string target = TRY(parse_scroll_target(*region));
  // A JSON number works here too, since json_text_field turns it into text: {"by": -120} reaches
  // the amount reader as "-120" and scrolls up.
  const std::optional<std::string> amount = json_text_field(o, {"amount", "by"});
  if (!amount) return error_text("scroll needs \"amount\"");
  return Action{Scroll{std::move(target), TRY(parse_scroll_amount(*amount))}};
}

// The text form of a word the table does not name: the word, then "text" or
// "args" when present.
TextResult<Action> default_path(const std::string& word, const JsonValue& o) {
  // {"action": "record", "text": "stop"} is read as "record stop". Without either field the word
  // goes alone.
  if (const std::optional<std::string> rest = json_text_field(o, {"text", "args"}))
    return parse_action_text(word + " " + *rest);
  return parse_action_text(word);
}

// Words are compared exactly, so the caller must pass them in lower case. Each branch picks out
// its own fields and ignores the rest, and a word that matches none is left to the text reader,
// which decides whether it exists.
TextResult<Action> read_object(const std::string& word, const JsonValue& o) {
  if (word == "do" || word == "intent" || word == "plan") {
    const std::optional<std::string> text = nonblank_text(json_text_field(o, {"text", "sentence"}));
    if (!text) return error_text("intent needs \"text\"");
    const JsonValue* run = o.find("run");
    // "plan" never runs, whatever "run" says. The other two words run unless "run" is the boolean
    // false; null, a number or a text does not stop them.
    return Action{Do{*text, word != "plan" && (run == nullptr || !run->is_bool() || run->as_bool())}};
  }
  if (word == "ask") {
    const std::optional<std::string> q = nonblank_text(json_text_field(o, {"question", "text"}));
    if (!q) return error_text("ask needs \"question\"");
    return Action{Ask{*q}};
  }
  if (word == "set") {
    const std::optional<std::string> input = json_text_field(o, {"input", "symbol"});
    if (!input) return error_text("set needs \"input\"");
    // The value may be a JSON number, a boolean or a text, but it is passed on as text and not
    // interpreted here.
    const std::optional<std::string> value = json_text_field(o, {"value"});
    if (!value) return error_text("set needs \"value\"");
    return Action{Set{*input, *value, json_text_field(o, {"unit"})}};
  }
  if (word == "tab") return Action{Tab{TRY(parse_tab(json_text_field(o, {"tab", "name"}).value_or("")))}};
  if (word == "nav" || word == "navigation" || word == "toggle nav") {
    const JsonValue* show = o.find("show");
    // A boolean "show" sets the state outright and "value" is then not read. With neither field
    // the empty text reaches parse_show_hide, which makes it a toggle.
    if (show != nullptr && show->is_bool()) return Action{Nav{show->as_bool() ? NavChoice::Show : NavChoice::Hide}};
    return Action{Nav{TRY(parse_show_hide(json_text_field(o, {"value"}).value_or("")))}};
  }
  if (word == "say" || word == "narrate") return read_narrate(o);
  if (word == "open") return read_open(o);
  if (word == "find") {
    const std::optional<std::string> symbol = json_text_field(o, {"symbol", "input"});
    if (!symbol) return error_text("find needs \"symbol\"");
    return Action{Find{*symbol}};
  }
  if (word == "wait") return read_wait(o);
  if (word == "theme")
    return Action{Theme{TRY(parse_theme_choice(json_text_field(o, {"theme", "value"}).value_or("")))}};
  if (word == "state") {
    std::optional<std::string> file = json_text_field(o, {"file"});
    if (file && file->empty()) file.reset();
    return Action{State{std::move(file)}};
  }
  if (word == "search") return Action{Search{json_text_field(o, {"text", "query"}).value_or("")}};
  if (word == "choose") {
    // The index must be a JSON number; the text "2" is refused. Zero is refused because choices
    // count from 1.
    const std::optional<std::uint64_t> n = json_unsigned(o.find("index"));
    if (!n || *n == 0) return error_text("choose needs \"index\" (from 1)");
    return Action{Choose{*n}};
  }
  if (word == "figure") return Action{Figure{TRY(item_ref_json(o))}};
  if (word == "enlarge") return Action{Enlarge{TRY(item_ref_json(o))}};
  if (word == "reading") return Action{ReadingChoice{TRY(item_ref_json(o))}};
  if (word == "scroll") return read_scroll(o);
  if (word == "resize") return read_resize(o);
  if (word == "screenshot") {
    const std::optional<std::string> file = json_text_field(o, {"file", "path"});
    // An empty file name is an error, but an empty region only means that no region was named.
    if (!file || file->empty()) return error_text("screenshot needs \"file\"");
    std::optional<std::string> region = json_text_field(o, {"region"});
    if (region && region->empty()) region.reset();
    return Action{Screenshot{*file, std::move(region)}};
  }
  if (word == "record" || word == "record start") {
    const std::optional<std::string> file = json_text_field(o, {"file"});
    // No file means this may not be a start at all, so the text reader gets the word and its
    // "text" or "args".
    if (!file) return default_path(word, o);
    RecordStart start{*file, std::nullopt};
    // Writing the value back as JSON lets parse_fps check it: 30 becomes "30". A null is present
    // and therefore an error, not a missing rate.
    if (const JsonValue* fps = o.find("fps")) start.fps = TRY(parse_fps(json_write(*fps)));
    return Action{std::move(start)};
  }
  if (word == "caption") {
    const std::optional<float> seconds = TRY(read_seconds(o));
    // A missing text is accepted as an empty caption.
    return Action{Caption{json_text_field(o, {"text"}).value_or(""), seconds}};
  }
  if (word == "title") return read_title(o);
  if (word == "chapter") {
    const std::optional<std::string> title = nonblank_text(json_text_field(o, {"title", "text"}));
    if (!title) return error_text("chapter needs \"title\"");
    return Action{Chapter{*title}};
  }
  if (word == "zoom") {
    const std::optional<float> seconds = TRY(read_seconds(o));
    // A zoom may lack a region, and the word "out" means the same; a highlight below must have the
    // field.
    return Action{Zoom{zoom_region_text(json_text_field(o, {"region"})), seconds}};
  }
  if (word == "highlight") {
    const std::optional<float> seconds = TRY(read_seconds(o));
    const std::optional<std::string> region = json_text_field(o, {"region"});
    if (!region) return error_text("highlight needs \"region\"");
    return Action{Highlight{*region, seconds}};
  }
  return default_path(word, o);
}

} // namespace

std::optional<std::string> json_text_field(const JsonValue& object, std::initializer_list<std::string_view> keys) {
  if (!object.is_object()) return std::nullopt;
  // The order of the keys is their priority. A null, array or object is passed over for the next
  // key, so {"title": null, "text": "Pipe"} gives "Pipe", but an empty string counts as found and
  // ends the search.
  for (const std::string_view key : keys) {
    const JsonValue* v = object.find(key);
    if (v == nullptr) continue;
    if (v->is_string()) return v->as_string();
    if (v->is_number()) return v->number_text();
    if (v->is_bool()) return std::string(v->as_bool() ? "true" : "false");
  }
  return std::nullopt;
}

std::optional<std::string> nonblank_text(std::optional<std::string> text) {
  // Trimming is only for the test: the text that comes back still has its outer white space.
  if (!text || trim(*text).empty()) return std::nullopt;
  return text;
}

std::optional<std::string> zoom_region_text(std::optional<std::string> text) {
  // The match is exact, so "Out" or " out" is taken as the name of a region.
  if (!text || text->empty() || *text == "out") return std::nullopt;
  return text;
}

TextResult<ItemRef> item_ref_json(const JsonValue& object) {
  for (const std::string_view key : {"index", "number"}) {
    const JsonValue* v = object.find(key);
    if (v == nullptr) continue;
    const std::optional<std::uint64_t> n = json_unsigned(v);
    // A position that is present but wrong ends the search: {"index": 0, "title": "Pipe"} is an
    // error and does not fall back to the title.
    if (!n || *n == 0) return error_text(fmt::format("\"{}\" is a whole number from 1", key));
    return ItemRef{*n};
  }
  // The title goes through the text reader, so a title of "3" means the third item.
  if (const std::optional<std::string> title = json_text_field(object, {"title", "name", "text"}))
    return parse_item_ref(*title);
  return error_text("give \"index\" (from 1) or \"title\"");
}

TextResult<Step> parse_action_json(const JsonValue& value) {
  // "wait" as given, else true.
  bool wait = true;
  // A "wait" that is not a boolean is ignored and stays true, whereas a bad "hold" below is an
  // error.
  if (value.is_object())
    if (const JsonValue* w = value.find("wait"); w != nullptr && w->is_bool()) wait = w->as_bool();
  // The text form.
  if (value.is_string()) return Step{TRY(parse_action_text(value.as_string())), std::nullopt, true};
  if (!value.is_object()) return error_text("an action is a string or an object {\"action\": ...}");
  const std::optional<std::string> word = json_text_field(value, {"action"});
  if (!word) return error_text("the object has no \"action\"");
  // The action word's own reader.
  Step step{TRY(read_object(ascii_lower(*word), value)), std::nullopt, wait};
  // After the action, so that a failing action reports itself first.
  if (const JsonValue* hold = value.find("hold")) {
    // The field is checked whenever it is present, so a null hold is an error and not the same as
    // leaving it out.
    const std::optional<double> x = json_number_within(hold, 600.0);
    if (!x) return error_text("\"hold\" is seconds of video, 0 to 600");
    step.hold = static_cast<float>(*x);
  }
  // Waiting for idle and taking a picture always settle first.
  if (std::holds_alternative<WaitIdle>(step.action) || std::holds_alternative<Screenshot>(step.action))
    step.wait = true;
  return step;
}

} // namespace zu::desktop::action
