//===- intent_program_phrases_test.cpp - Tests of the readers of clauses about the program --===//
//
// The readers of clauses about the program itself: help, quit, home, the
// navigation panel, the theme, About and the version, copy, close and back.
// Each table holds the clauses a reader takes and, as much, those it leaves
// to the next reader ("-").
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "intent/program_phrases.h"
#include "intent_screen_readers_support.h"
#include "intent_support.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;
using testing::outcome_text;

// A clause and its outcome as text: the action, then " | say: " and the words if there are any. A
// refusal starts with "! ", and "-" means the reader left the clause to the next one.
struct Row {
  const char* clause;
  const char* expected;
};

using ContextFree = std::function<ReaderOutcome(Words)>;

// Runs a table through a reader that needs nothing but the words. The readers of About, copy and
// close also take a context, so their tests call them directly. The clause is printed on failure
// to tell which row broke.
void check_rows(const ContextFree& reader, std::initializer_list<Row> rows) {
  for (const Row& r : rows) EXPECT_EQ(outcome_text(reader(clause(r.clause))), r.expected) << r.clause;
}

// Nothing stands before the bar because help carries no action, just words.
const std::string kHelpSay = " | say: " + std::string(kSentenceHelp);

TEST(IntentProgramPhrases, HelpTextIsKeptWordForWord) {
  // The size counts bytes, so an edit that changes the length of the help text has to change this
  // number as well.
  EXPECT_EQ(kSentenceHelp.size(), 604u);
}

// Help phrases are matched as whole clauses, in either case. One word more or less makes a
// different clause: "what can i compute" begins like "what can i say" but may be a question for
// the engine, so it must pass through.
TEST(IntentProgramPhrases, Help) {
  for (const char* c : {"help", "commands", "what can i do", "show commands", "list commands", "what can i say",
                        "what can you do", "how do i use this", "how does this work", "what do you understand",
                        "HELP", "What Can I Say"})
    EXPECT_EQ(outcome_text(help_sentence(clause(c))), kHelpSay) << c;
  check_rows(help_sentence, {{"help me", "-"}, {"help help", "-"}, {"", "-"}, {"what can i compute", "-"}});
}

// Quitting ends the program, so the accepted phrases are narrow. A bare "close" is left for the
// close reader, and an extra word, as in "quit now", is enough to leave the clause alone.
TEST(IntentProgramPhrases, Quit) {
  check_rows(quit_sentence, {
                                {"quit", "quit"},
                                {"Exit", "quit"},
                                {"close the window", "quit"},
                                {"close zumira", "quit"},
                                {"close the program", "quit"},
                                {"quit now", "-"},
                                {"close", "-"},
                                {"close the app window", "-"},
                            });
}

// A home word alone is not always enough: "home" goes home, but "start" does not, while "start
// screen" does. Filler such as "all the way" is allowed, but a word the reader does not know, as
// in "go home quickly", makes it leave the clause.
TEST(IntentProgramPhrases, Home) {
  check_rows(home_sentence, {
                                {"start", "-"},
                                {"go home", "home"},
                                {"go to the start", "home"},
                                {"back to the main page", "home"},
                                {"take me all the way back to the beginning", "home"},
                                {"home", "home"},
                                {"start screen", "home"},
                                {"go home quickly", "-"},
                                {"go back", "-"},  // no home word: the close reader's
                                {"open the main model", "-"},
                                {"start the recording", "-"},
                                {"", "-"},
                            });
}

// A clause needs both a word for the panel and something to do with it: "the side" lacks the
// second, "hide it" the first. Both directions at once, "open or close the menu", decide nothing
// until "flip" makes the clause a toggle.
TEST(IntentProgramPhrases, NavigationPanel) {
  check_rows(nav_sentence, {
                               {"hide the sidebar", "nav hide"},
                               {"show the sidebar", "nav show"},
                               {"toggle the sidebar", "nav toggle"},
                               {"collapse the navigation panel", "nav hide"},
                               {"bring back the menu", "nav show"},
                               {"open or close the menu", "-"},
                               {"flip open or close the menu", "nav toggle"},
                               {"sidebar theme", "-"},
                               {"show the figure panel", "-"},
                               {"the side", "-"},
                               {"hide it", "-"},
                           });
}

// A word that turns a theme off selects the opposite one, so "disable dark mode" gives light and
// "leave light mode" gives dark. Naming both themes decides nothing. Colours of a figure or graph
// are not the program's theme, so "the other colour scheme" toggles it but the same words "for the
// graph" are left. In longer clauses a word such as "night" does not count on its own.
TEST(IntentProgramPhrases, Theme) {
  check_rows(theme_sentence, {
                                 {"dark", "theme dark"},
                                 {"go dark", "theme dark"},
                                 {"night", "theme dark"},
                                 {"switch to light mode", "theme light"},
                                 {"disable dark mode", "theme light"},
                                 {"turn off dark mode", "theme light"},
                                 {"leave light mode", "theme dark"},
                                 {"make the background black", "theme dark"},
                                 {"the night sky looks great", "-"},
                                 {"light or dark", "-"},
                                 {"switch the theme", "theme toggle"},
                                 {"the other colour scheme", "theme toggle"},
                                 {"other colour scheme for the graph", "-"},
                                 {"change the figure colours", "-"},
                                 {"the theme", "-"},
                                 {"switch it", "-"},
                                 // Two words need neither a theme nor a switch word.
                                 {"very bright", "theme light"},
                                 {"a very bright one", "-"},
                             });
}

TEST(IntentProgramPhrases, AboutAndVersion) {
  const SentenceContext page = testing::home_page();
  // Differs from the home page in the version alone, which shows that the reader takes it from the
  // context.
  SentenceContext no_version = page;
  no_version.app_version.clear();
  // The context is a pointer to one of the locals above, which outlive the table.
  struct VersionRow {
    const char* clause;
    const SentenceContext* context;
    const char* expected;
  };
  // "what is this" must be left here, because describe_on_screen answers it with the page that is
  // open. "about" followed by a subject, as in "about the weir", is not the About box either.
  const VersionRow rows[] = {
      {"about", &page, "about"},
      {"show the about box", &page, "about"},
      {"about this app", &page, "about"},
      {"what version is this", &page, " | say: This is ZUMIRA 1.5.0."},
      {"version", &page, " | say: This is ZUMIRA 1.5.0."},
      {"tell me the version", &page, " | say: This is ZUMIRA 1.5.0."},
      {"what version is this", &no_version, " | say: This is ZUMIRA ."},
      {"version two", &page, "-"},
      {"about the weir", &page, "-"},
      {"what is this", &page, "-"},
  };
  for (const VersionRow& r : rows) EXPECT_EQ(outcome_text(about_sentence(clause(r.clause), *r.context)), r.expected) << r.clause;
}

// The reader claims a clause by the word "copy" and only then looks at the page. Without an answer
// on screen it refuses with a message instead of passing the clause on.
TEST(IntentProgramPhrases, Copy) {
  const SentenceContext capability = testing::amplifier_page();
  EXPECT_EQ(outcome_text(copy_sentence(clause("copy the answer"), testing::home_page())),
            "! there is no answer to copy (open a capability first)");
  EXPECT_EQ(outcome_text(copy_sentence(clause("copy the answer"), capability)), "copy answer");
  // Every clause with "copy" is the copy reader's.
  EXPECT_EQ(outcome_text(copy_sentence(clause("copy the figure to the clipboard"), capability)), "copy answer");
  // The word has to be "copy" itself; another form of it is left.
  EXPECT_EQ(outcome_text(copy_sentence(clause("copies"), capability)), "-");
}

// [SECTION] Close and back

TEST(IntentProgramPhrases, CloseAndBack) {
  // The contexts below each differ from a plain page in one thing, so a row shows what that one
  // thing changes.
  const SentenceContext capability = testing::amplifier_page();
  SentenceContext enlarged = capability;
  enlarged.enlarged_figure = 2;
  SentenceContext about = testing::home_page();
  about.about_open = true;
  SentenceContext banner = testing::home_page();
  banner.reading_shown = true;
  SentenceContext capability_no_model = capability;
  // A capability page with no model has no page above it to open, so "back" finds itself at the
  // top.
  capability_no_model.model_id.reset();
  const SentenceContext fresh_home = testing::home_page();
  // Also a home page, but one reached by going home. "back" answers that this is the home page
  // already, where on the fresh one it still gives the home action.
  const SentenceContext went_home = testing::after_go_home();
  // Built in a lambda so that the finished context can be const. Apart from the view it keeps the
  // defaults.
  const SentenceContext search_page = [] {
    SentenceContext c;
    c.view = "search";
    return c;
  }();
  struct CloseRow {
    const char* clause;
    const SentenceContext* context;
    const char* expected;
  };
  // "back" first closes an enlarged figure or the About box, and otherwise goes up from the
  // capability to its model, here "open circuits". "close" and "never mind" act on whatever is
  // open, the banner included, and refuse with a message when nothing is. Phrases that name the
  // reading or the message concern the banner alone, so "dismiss the message" is refused even
  // while a figure is enlarged. An unknown word, as in "close the door" or "back please", leaves
  // the clause to others.
  const CloseRow rows[] = {
      {"back", &enlarged, "close"},
      {"back", &about, "close"},
      {"back", &capability, "open circuits"},
      {"go back", &capability, "open circuits"},
      {"back", &capability_no_model, " | say: This is the home page already."},
      {"back", &went_home, " | say: This is the home page already."},
      {"back", &fresh_home, "home"},
      {"back", &search_page, " | say: This is the home page already."},
      // "back" goes a page up even with the banner shown.
      {"back", &banner, "home"},
      {"close", &enlarged, "close"},
      {"close the enlarged figure", &about, "close"},
      {"close", &banner, "close reading"},
      {"close", &capability, "! nothing to close: no figure is enlarged and the About box is not open"},
      {"esc", &capability, "! nothing to close: no figure is enlarged and the About box is not open"},
      {"close the reading", &capability, "! no question's banner is on screen"},
      {"close the reading", &banner, "close reading"},
      // The banner phrases do not close a figure.
      {"dismiss the message", &enlarged, "! no question's banner is on screen"},
      {"never mind", &enlarged, "close"},
      {"never mind", &banner, "close reading"},
      {"never mind", &fresh_home, "! nothing to close: no figure is enlarged and the About box is not open"},
      {"close the door", &enlarged, "-"},
      {"go back home", &capability, "-"},
      {"back please", &enlarged, "-"},
  };
  for (const CloseRow& r : rows)
    EXPECT_EQ(outcome_text(close_sentence(clause(r.clause), *r.context)), r.expected) << r.clause;
}

// "close the window" is a quit phrase: the quit reader is asked first and
// the close reader would not take it.
TEST(IntentProgramPhrases, CloseTheWindowIsQuit) {
  EXPECT_EQ(outcome_text(quit_sentence(clause("close the window"))), "quit");
  // On this same page a bare "close" is refused with a message. Here the outcome is "-", so the
  // close reader does not claim the clause at all and cannot answer a request to quit with
  // "nothing to close".
  EXPECT_EQ(outcome_text(close_sentence(clause("close the window"), testing::amplifier_page())), "-");
}

} // namespace
} // namespace zu::desktop::intent
