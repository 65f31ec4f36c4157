//===- assemble_model_data.cpp - Build the one-line civil model data text ---===//
//
// Usage: assemble_model_data OUTPUT SOURCE...
//
// Each SOURCE is a JSON object. The objects are merged key by key (nested
// objects merge recursively; any other repeated key is an error), then two
// members are reshaped:
//   "procedures": an object from capability key to record becomes the list of
//                 records in key order (each record's own "key" must match);
//   "forms":      an object from capability key to a list of documented
//                 questions becomes one list, the capabilities in key order.
// The result is written on one line with the keys of every object sorted and
// the separators ", " and ": ", as Python's json.dumps(sort_keys=True) writes.
//
// Number and string texts are copied byte for byte: a number is never read
// into a double and printed again, so "0.0002" stays "0.0002" and "6.0" stays
// "6.0". Keys are ordered by their UTF-8 bytes, which is code-point order; a
// key with an escape sequence is refused because its written bytes would not
// sort like the text it stands for.
//
// The build runs this tool; it needs nothing beyond the C++ standard library.
//===----------------------------------------------------------------------===//

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Value;
using ValuePtr = std::unique_ptr<Value>;

struct Value {
  enum class Type { Object, Array, String, Number, Literal } type;
  std::string text; // String: the quoted text as written; Number, Literal: the token
  std::vector<std::pair<std::string, ValuePtr>> members; // Object (key without quotes)
  std::vector<ValuePtr> items;                           // Array
};

struct ParseError {
  std::string message;
};

class Parser {
public:
  Parser(const std::string& text, const std::string& name) : s_(text), name_(name) {}

  ValuePtr parse_document() {
    auto v = parse_value();
    skip_ws();
    if (pos_ != s_.size())
      fail("text after the JSON value");
    return v;
  }

private:
  const std::string& s_;
  std::string name_;
  size_t pos_ = 0;

  [[noreturn]] void fail(const std::string& what) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < pos_ && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    throw ParseError{name_ + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what};
  }

  void skip_ws() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
      ++pos_;
  }

  char peek() {
    skip_ws();
    if (pos_ >= s_.size())
      fail("unexpected end of text");
    return s_[pos_];
  }

  void expect(char c) {
    if (peek() != c)
      fail(std::string("expected '") + c + "'");
    ++pos_;
  }

  ValuePtr parse_value() {
    char c = peek();
    if (c == '{')
      return parse_object();
    if (c == '[')
      return parse_array();
    if (c == '"') {
      auto v = std::make_unique<Value>();
      v->type = Value::Type::String;
      v->text = parse_string_token();
      return v;
    }
    if (c == '-' || (c >= '0' && c <= '9'))
      return parse_number();
    for (const char* word : {"true", "false", "null"}) {
      std::string w(word);
      if (s_.compare(pos_, w.size(), w) == 0) {
        pos_ += w.size();
        auto v = std::make_unique<Value>();
        v->type = Value::Type::Literal;
        v->text = w;
        return v;
      }
    }
    fail("unexpected character");
  }

  // Returns the string with its quotes, exactly as written.
  std::string parse_string_token() {
    size_t start = pos_;
    ++pos_; // opening quote
    while (true) {
      if (pos_ >= s_.size())
        fail("unterminated string");
      unsigned char ch = static_cast<unsigned char>(s_[pos_]);
      if (ch == '"')
        break;
      if (ch < 0x20)
        fail("control character in a string");
      if (ch == '\\') {
        ++pos_;
        if (pos_ >= s_.size())
          fail("unterminated escape");
        char e = s_[pos_];
        if (e == 'u') {
          for (int i = 1; i <= 4; ++i) {
            if (pos_ + i >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[pos_ + i])))
              fail("bad \\u escape");
          }
          pos_ += 4;
        } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
          fail("bad escape");
        }
      }
      ++pos_;
    }
    ++pos_; // closing quote
    return s_.substr(start, pos_ - start);
  }

  ValuePtr parse_number() {
    size_t start = pos_;
    auto digits = [&] {
      size_t d = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9')
        ++pos_;
      return pos_ - d;
    };
    if (s_[pos_] == '-')
      ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '0') {
      ++pos_;
    } else if (digits() == 0) {
      fail("bad number");
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      if (digits() == 0)
        fail("bad number");
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-'))
        ++pos_;
      if (digits() == 0)
        fail("bad number");
    }
    auto v = std::make_unique<Value>();
    v->type = Value::Type::Number;
    v->text = s_.substr(start, pos_ - start);
    return v;
  }

  ValuePtr parse_object() {
    auto v = std::make_unique<Value>();
    v->type = Value::Type::Object;
    expect('{');
    if (peek() == '}') {
      ++pos_;
      return v;
    }
    while (true) {
      if (peek() != '"')
        fail("expected a key");
      std::string key = parse_string_token();
      if (key.find('\\') != std::string::npos)
        fail("a key with an escape sequence cannot be ordered reliably: " + key);
      key = key.substr(1, key.size() - 2);
      for (const auto& m : v->members) {
        if (m.first == key)
          fail("repeated key \"" + key + "\"");
      }
      expect(':');
      v->members.emplace_back(key, parse_value());
      char c = peek();
      ++pos_;
      if (c == '}')
        return v;
      if (c != ',')
        fail("expected ',' or '}'");
    }
  }

  ValuePtr parse_array() {
    auto v = std::make_unique<Value>();
    v->type = Value::Type::Array;
    expect('[');
    if (peek() == ']') {
      ++pos_;
      return v;
    }
    while (true) {
      v->items.push_back(parse_value());
      char c = peek();
      ++pos_;
      if (c == ']')
        return v;
      if (c != ',')
        fail("expected ',' or ']'");
    }
  }
};

struct AssemblyError {
  std::string message;
};

Value* find_member(Value& obj, const std::string& key) {
  for (auto& m : obj.members) {
    if (m.first == key)
      return m.second.get();
  }
  return nullptr;
}

void merge_into(Value& into, ValuePtr from, const std::string& path) {
  for (auto& m : from->members) {
    Value* existing = find_member(into, m.first);
    if (!existing) {
      into.members.emplace_back(m.first, std::move(m.second));
      continue;
    }
    std::string sub = path.empty() ? m.first : path + "." + m.first;
    if (existing->type != Value::Type::Object || m.second->type != Value::Type::Object)
      throw AssemblyError{"\"" + sub + "\" is given twice"};
    merge_into(*existing, std::move(m.second), sub);
  }
}

void sort_members(Value& v) {
  if (v.type == Value::Type::Object) {
    std::sort(v.members.begin(), v.members.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& m : v.members)
      sort_members(*m.second);
  } else if (v.type == Value::Type::Array) {
    for (auto& item : v.items)
      sort_members(*item);
  }
}

// "procedures": {key: record} -> [record, ...] in key order (members already sorted).
void flatten_procedures(Value& top) {
  Value* procs = find_member(top, "procedures");
  if (!procs)
    return;
  if (procs->type != Value::Type::Object)
    throw AssemblyError{"\"procedures\" must be an object from key to record"};
  std::vector<ValuePtr> list;
  for (auto& m : procs->members) {
    Value* key = m.second->type == Value::Type::Object ? find_member(*m.second, "key") : nullptr;
    if (!key || key->type != Value::Type::String || key->text != "\"" + m.first + "\"")
      throw AssemblyError{"the record under \"" + m.first + "\" does not carry that key"};
    list.push_back(std::move(m.second));
  }
  procs->members.clear();
  procs->type = Value::Type::Array;
  procs->items = std::move(list);
}

// "forms": {key: [question, ...]} -> one list, capabilities in key order.
void flatten_forms(Value& top) {
  Value* forms = find_member(top, "forms");
  if (!forms)
    return;
  if (forms->type != Value::Type::Object)
    throw AssemblyError{"\"forms\" must be an object from key to a list of questions"};
  std::vector<ValuePtr> list;
  for (auto& m : forms->members) {
    if (m.second->type != Value::Type::Array)
      throw AssemblyError{"the questions of \"" + m.first + "\" must be a list"};
    for (auto& item : m.second->items)
      list.push_back(std::move(item));
  }
  forms->members.clear();
  forms->type = Value::Type::Array;
  forms->items = std::move(list);
}

void write_compact(const Value& v, std::string& out) {
  switch (v.type) {
  case Value::Type::String:
  case Value::Type::Number:
  case Value::Type::Literal:
    out += v.text;
    return;
  case Value::Type::Array:
    out += '[';
    for (size_t i = 0; i < v.items.size(); ++i) {
      if (i)
        out += ", ";
      write_compact(*v.items[i], out);
    }
    out += ']';
    return;
  case Value::Type::Object:
    out += '{';
    for (size_t i = 0; i < v.members.size(); ++i) {
      if (i)
        out += ", ";
      out += '"';
      out += v.members[i].first;
      out += "\": ";
      write_compact(*v.members[i].second, out);
    }
    out += '}';
    return;
  }
}

bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: assemble_model_data OUTPUT SOURCE...\n";
    return 2;
  }
  Value top;
  top.type = Value::Type::Object;
  try {
    for (int i = 2; i < argc; ++i) {
      std::string text;
      if (!read_file(argv[i], text)) {
        std::cerr << "cannot read " << argv[i] << "\n";
        return 1;
      }
      ValuePtr v = Parser(text, argv[i]).parse_document();
      if (v->type != Value::Type::Object)
        throw AssemblyError{std::string(argv[i]) + ": the source must be a JSON object"};
      merge_into(top, std::move(v), "");
    }
    sort_members(top);
    flatten_procedures(top);
    flatten_forms(top);
  } catch (const ParseError& e) {
    std::cerr << e.message << "\n";
    return 1;
  } catch (const AssemblyError& e) {
    std::cerr << e.message << "\n";
    return 1;
  }
  std::string out;
  write_compact(top, out);
  // Write through a temporary name so a failed run never leaves a half file
  // that the build would take as up to date.
  std::string tmp = std::string(argv[1]) + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << out;
    if (!f) {
      std::cerr << "cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[1]) != 0) {
    std::cerr << "cannot rename " << tmp << "\n";
    return 1;
  }
  return 0;
}
