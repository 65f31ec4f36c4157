//===- text_messages.h - Fixed messages of the str methods and of re ----------===//
//
// Written once here so that tests compare exact strings; "{}" marks where a
// name or number goes. Kept apart from py_messages.h so that the text and
// regex modules own their rows.
//
#pragma once

namespace zu::msg {

// Holds the message texts as a table of rows, each pairing a constant's name with its text, and
// turns every row into a constant of zu::msg by handing the table a row macro. A new message
// therefore needs one new row and no separate declaration. Each row but the last must end in a
// backslash, or the table stops there. Texts follow C++ escaping, so "bad escape \\{}" holds a
// single backslash before the placeholder.
#define ZU_TEXT_MESSAGES(X)                                                \
  X(kMissingArgument, "missing argument")                                  \
  X(kStrRequired, "a str is required")                                     \
  X(kSubstringNotFound, "substring not found")                             \
  X(kStrMethod, "str.{}")                                                  \
  X(kJoinArity, "join")                                                    \
  X(kZfillArity, "zfill")                                                  \
  X(kWidthArity, "width")                                                  \
  X(kReError, "re.error: {}")                                              \
  X(kReFlags, "re flags {}")                                               \
  X(kReBadEscapeEnd, "bad escape (end of pattern)")                        \
  X(kReBadRange, "bad character range {}")                                 \
  X(kReGlobalFlagsNotAtStart, "global flags not at the start of the expression") \
  X(kReFlagLWithStr, "bad inline flags: cannot use 'L' flag with a str pattern") \
  X(kReFlagOnAndOff, "bad inline flags: flag turned on and off")           \
  X(kReMissingColon, "missing :")                                          \
  X(kReMissingGt, "missing >")                                             \
  X(kReMissingLt, "missing <")                                             \
  X(kReMissingGroupName, "missing group name")                             \
  X(kReUnknownGroupName, "unknown group name '{}'")                        \
  X(kReBadEscape, "bad escape \\{}")                                       \
  X(kReInvalidGroupRef, "invalid group reference {}")                      \
  X(kReBadReplacement, "repl must be a str or a function")                 \
  X(kReCallArity, "{}()")                                                  \
  X(kReUnknownFunction, "re.{}")                                           \
  X(kMatchUnknownMethod, "Match.{}")                                       \
  X(kReMatchLimit, "the pattern needs too much backtracking on this text") \
  X(kReDepthLimit, "the pattern nests too deeply on this text")            \
  X(kReHeapLimit, "the pattern needs too much memory on this text")

// The semicolon belongs to this macro because the rows have no separators: X(kJoinArity, "join")
// becomes inline constexpr const char* kJoinArity = "join"; and the next row follows directly.
// Being inline, the constants can be defined in a header that several sources include.
#define ZU_X(name, text) inline constexpr const char* name = text;
// The names land directly in zu::msg, which sympy.h also adds to, so a row must not reuse a name
// from another header included alongside. ZU_X is a name value.h defines too, hence it is dropped
// right after use, while ZU_TEXT_MESSAGES stays defined for includers.
ZU_TEXT_MESSAGES(ZU_X)
#undef ZU_X

} // namespace zu::msg
