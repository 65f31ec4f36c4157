//===- course_names_test.cpp - Lesson names and shared course settings -----===//
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "course/names.h"
#include "process/os_text.h"
#include "zu/base/json.h"

namespace zu::desktop::course {
namespace {

JsonValue json(std::string_view text) {
  JsonRead r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? r.value() : JsonValue();
}

// A lesson name is non-empty, [a-z0-9_-] only, with no "-" at an end or twice in a row.
void expect_lesson_name(const std::string& name, std::string_view from) {
  ASSERT_FALSE(name.empty()) << from;
  for (const char c : name)
    ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') << from << " -> " << name;
  EXPECT_NE(name.front(), '-') << from;
  EXPECT_NE(name.back(), '-') << from;
  EXPECT_EQ(name.find("--"), std::string::npos) << from;
}

struct SlugRow {
  const char* id;
  const char* name;
};
const SlugRow kSlugRows[] = {
    {"Open Channel Flow", "open-channel-flow"},
    {" D\u00e9j\u00e0 vu! ", "d-j-vu"},
    {"Lesson_01", "lesson_01"},
    {"__", "__"},
    {"--", "lesson"},
    {"!!!", "lesson"},
    {"", "lesson"},
    {"  Weirs\t&\nOrifices  ", "weirs-orifices"},
    {"-leading-and-trailing-", "leading-and-trailing"},
    {"_edge_", "_edge_"},
    {"ABC xyz 0189", "abc-xyz-0189"},
    {"\u00c9t\u00e9", "t"},              // letters outside ASCII are separators
    {"caf\xff\xfe" "bar", "caf-bar"},     // so are bytes that are not UTF-8
    {"[]{}@`", "lesson"},                 // the ASCII neighbours of the letters and digits
    {"/:;<=>?", "lesson"},
};

// Every id maps to the name a course author expects.
TEST(CourseNames, LessonSlug) {
  for (const SlugRow& row : kSlugRows) {
    EXPECT_EQ(lesson_slug(row.id), row.name) << '"' << row.id << '"';
  }
  // A NUL inside the text is one more separator.
  EXPECT_EQ(lesson_slug(std::string_view("a\0b", 3)), "a-b");
}

struct MergeRow {
  const char* name;
  const char* base;
  const char* overrides;
  const char* merged;
};
const MergeRow kMergeRows[] = {
    {"override and append", R"({"size":"1280x720","theme":"dark"})", R"({"theme":"light","fps":30})",
     R"({"size":"1280x720","theme":"light","fps":30})"},
    {"base not an object", R"([1,2])", R"({"a":1})", R"({"a":1})"},
    {"overrides null", R"({"a":1})", "null", R"({"a":1})"},
    {"overrides a list", R"({"a":1})", R"([{"a":2}])", R"({"a":1})"},
    {"overrides a text", R"({"a":1})", R"("a")", R"({"a":1})"},
    {"null override kept", R"({"a":1,"b":2})", R"({"a":null})", R"({"a":null,"b":2})"},
    {"new null member", R"({})", R"({"z":null})", R"({"z":null})"},
    {"both absent", "null", "null", "{}"},
    {"nested objects are replaced whole", R"({"n":{"x":1,"y":2}})", R"({"n":{"y":3}})", R"({"n":{"y":3}})"},
    {"order of base kept", R"({"c":1,"b":2,"a":3})", R"({"a":4,"d":5,"c":6})", R"({"c":6,"b":2,"a":4,"d":5})"},
    {"numbers keep their text", R"({"pad":0.40})", R"({"loud":-16.0})", R"({"pad":0.40,"loud":-16.0})"},
};

// Overrides replace members in place and append new ones; nothing else counts.
TEST(CourseNames, MergeSettings) {
  for (const MergeRow& row : kMergeRows) {
    const JsonValue base = json(row.base), overrides = json(row.overrides);
    const JsonValue merged = merge_settings(base, overrides);
    EXPECT_EQ(json_write(merged), row.merged) << row.name;
    // Neither argument changes.
    EXPECT_EQ(base, json(row.base)) << row.name;
    EXPECT_EQ(overrides, json(row.overrides)) << row.name;
  }
}

// Many overrides of many keys stay correct (the member index takes over past a few members).
TEST(CourseNames, MergeSettingsManyMembers) {
  std::vector<JsonMember> base, overrides;
  for (int i = 0; i < 200; ++i) base.push_back({"k" + std::to_string(i), JsonValue::number(std::to_string(i))});
  for (int i = 300; i-- > 100;) overrides.push_back({"k" + std::to_string(i), JsonValue::string("o")});
  const JsonValue merged = merge_settings(JsonValue::object(base), JsonValue::object(overrides));
  ASSERT_EQ(merged.members().size(), 300u);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(merged.members()[i].key, "k" + std::to_string(i));
    EXPECT_EQ(merged.members()[i].value.is_string(), i >= 100) << i;
  }
  // Appended in the order the overrides give them: k299 first.
  EXPECT_EQ(merged.members()[200].key, "k299");
  EXPECT_EQ(merged.members()[299].key, "k200");
}

struct PathRow {
  const char* folder;
  const char* path;
  const char* resolved;
};
const PathRow kPathRows[] = {
    {"/home/u/course", "voices/x.onnx", "/home/u/course/voices/x.onnx"},
    {"/home/u/course", "/opt/v.onnx", "/opt/v.onnx"},
    {"", "voices/x.onnx", "voices/x.onnx"},
    {"/home/u/course/", "x", "/home/u/course/x"},
    {"/c", "", "/c/"},
    {"", "", ""},
    {"course", "../v.onnx", "course/../v.onnx"},
    {"/", "v", "/v"},
    {"/c", "./v", "/c/./v"},
    {"/c", " v", "/c/ v"},
    {"/c", "~/v", "/c/~/v"},  // no home folder expansion
};

// Relative paths are taken beside the course file, absolute ones stay.
TEST(CourseNames, ResolveCoursePath) {
  for (const PathRow& row : kPathRows)
    EXPECT_EQ(resolve_course_path(row.folder, row.path), row.resolved) << row.folder << " + " << row.path;
  // A folder that is not UTF-8 keeps its bytes: the file read is the one in
  // that folder.
  EXPECT_EQ(resolve_course_path(std::filesystem::path("/c\xff"), "v"), "/c\xff/v");
}

struct NarrationRow {
  const char* name;
  const char* narration;
  const char* folder;
  const char* resolved;
};
const NarrationRow kNarrationRows[] = {
    {"numbers stay", R"({"voice":"v.onnx","pad":0.4,"cache":5})", "/c", R"({"voice":"/c/v.onnx","pad":0.4,"cache":5})"},
    {"all four keys", R"({"cache":"tts","pronunciations":"p.json","voice":"/abs/v.onnx","piper":"bin/piper"})", "/c",
     R"({"cache":"/c/tts","pronunciations":"/c/p.json","voice":"/abs/v.onnx","piper":"/c/bin/piper"})"},
    {"other members stay", R"({"command":["piper","x"],"voice_name":"a/b","pronunciation":{"a":"b"},"speaker":"s"})",
     "/c", R"({"command":["piper","x"],"voice_name":"a/b","pronunciation":{"a":"b"},"speaker":"s"})"},
    {"non-string path values stay", R"({"piper":null,"voice":["v"],"pronunciations":{"f":"x"},"cache":true})", "/c",
     R"({"piper":null,"voice":["v"],"pronunciations":{"f":"x"},"cache":true})"},
    {"not an object", R"(["voice","v.onnx"])", "/c", R"(["voice","v.onnx"])"},
    {"a text", R"("v.onnx")", "/c", R"("v.onnx")"},
    {"null", "null", "/c", "null"},
    {"empty folder", R"({"voice":"v.onnx"})", "", R"({"voice":"v.onnx"})"},
    // A JSON text holds UTF-8 only.
    {"a folder that is not UTF-8", R"({"voice":"v.onnx"})", "/c\xff", "{\"voice\":\"/c\xef\xbf\xbd/v.onnx\"}"},
};

// Only the string values of the four path members are resolved.
TEST(CourseNames, ResolveNarrationPaths) {
  for (const NarrationRow& row : kNarrationRows) {
    const JsonValue narration = json(row.narration);
    EXPECT_EQ(json_write(resolve_narration_paths(narration, row.folder)), row.resolved) << row.name;
    EXPECT_EQ(narration, json(row.narration)) << row.name;
  }
}

// [SECTION] Fuzzing

std::string random_text(std::mt19937& rng) {
  static const std::vector<std::string> kPieces = {"a", "Z", "0", "_", "-", " ", "!", "\t", "\xc3\xa9", "\xff", "/",
                                                   std::string(1, '\0'), "..", "\xe2\x80\x94", "Lesson", "9", "~", "\x7f"};
  std::string t;
  const int n = static_cast<int>(rng() % 24);
  for (int i = 0; i < n; ++i) {
    if (rng() % 5 == 0) t.push_back(static_cast<char>(rng() & 0xff));
    else t += kPieces[rng() % kPieces.size()];
  }
  return t;
}

JsonValue random_json(std::mt19937& rng, int depth) {
  static const std::vector<std::string> kKeys = {"piper", "voice", "pronunciations", "cache", "pad", "theme", "a", ""};
  switch (rng() % (depth > 3 ? 4 : 6)) {
    case 0: return JsonValue::null();
    case 1: return JsonValue::boolean(rng() % 2 == 0);
    case 2: return JsonValue::number(std::to_string(rng() % 1000));
    case 3: return JsonValue::string(random_text(rng));
    case 4: {
      std::vector<JsonValue> items;
      for (int i = static_cast<int>(rng() % 4); i > 0; --i) items.push_back(random_json(rng, depth + 1));
      return JsonValue::array(std::move(items));
    }
    default: {
      JsonValue o = JsonValue::object();
      for (int i = static_cast<int>(rng() % 6); i > 0; --i) o.set(kKeys[rng() % kKeys.size()], random_json(rng, depth + 1));
      return o;
    }
  }
}

// Random texts always give a well-formed lesson name, and naming a name again keeps it.
TEST(CourseNames, FuzzLessonSlug) {
  std::mt19937 rng(75);
  for (int i = 0; i < 20000; ++i) {
    const std::string id = random_text(rng);
    const std::string name = lesson_slug(id);
    expect_lesson_name(name, id);
    EXPECT_EQ(lesson_slug(name), name);
  }
}

// Random settings merge into an object holding every override, base members first.
TEST(CourseNames, FuzzMergeAndResolve) {
  std::mt19937 rng(750);
  for (int i = 0; i < 5000; ++i) {
    const JsonValue base = random_json(rng, 0), overrides = random_json(rng, 0);
    const JsonValue merged = merge_settings(base, overrides);
    ASSERT_TRUE(merged.is_object());
    if (overrides.is_object()) {
      for (const JsonMember& m : overrides.members()) EXPECT_EQ(*merged.find(m.key), m.value);
    }
    if (base.is_object()) {
      for (std::size_t k = 0; k < base.members().size(); ++k) EXPECT_EQ(merged.members()[k].key, base.members()[k].key);
    }

    const std::string folder = random_text(rng);
    const JsonValue resolved = resolve_narration_paths(base, folder);
    if (!base.is_object()) {
      EXPECT_EQ(resolved, base);
      continue;
    }
    ASSERT_EQ(resolved.members().size(), base.members().size());
    for (std::size_t k = 0; k < base.members().size(); ++k) {
      const JsonMember& before = base.members()[k];
      const JsonMember& after = resolved.members()[k];
      EXPECT_EQ(after.key, before.key);
      const bool path_key = before.key == "piper" || before.key == "voice" || before.key == "pronunciations" || before.key == "cache";
      // The folder as a JSON text holds it: UTF-8, bad sequences replaced.
      if (path_key && before.value.is_string())
        EXPECT_EQ(after.value.as_string(), resolve_course_path(process::lossy_utf8(folder), before.value.as_string()));
      else EXPECT_EQ(after.value, before.value);
    }
  }
}

} // namespace
} // namespace zu::desktop::course
