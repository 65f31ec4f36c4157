//===- start_work.h - Opening pages and starting work from the window ------===//
//
// The operations that change what the window shows and start its workers:
// open a capability page, open the capability of a question's reading with
// the values read, start a computation or a reading. They run on the window
// thread; the workers they start get copies.
//
#pragma once

#include <string>
#include <string_view>

#include "app/app_state.h"

namespace zu::desktop {

// A name for a form's widgets not given before (see CapabilityPage::form_serial).
std::uint64_t next_form_serial();

// The change group of the actions from here on (a sentence, a control
// line, a click): the first of them that changes a page's values begins a
// step of its history, the others go on in it.
ChangeGroup next_change_group(DesktopApp& app, StepKind kind = StepKind::Change);

// The page on screen kept with its values and their history, for when it
// opens again: called whenever it is left (another page, home, the model).
void keep_left_page(DesktopApp& app);

// Opens the capability as a new page, optionally computing it at once. The
// page left is kept with its values and their history, and a page the user
// left before opens with what they left there; any other opens on its
// worked example. A model other than the built-in one, or a key it lacks,
// changes nothing.
void open_capability(DesktopApp& app, std::string_view model, std::string_view key, bool compute);

// Opens a reading's capability (or one of its alternatives) with the values
// read from the question, focuses the input still needed, and computes. A
// page that holds the user's values (open, or left and opened again) keeps
// every one the question does not state.
void open_reading(DesktopApp& app, std::string_view model, std::string_view key);

// Leaves the not-read card and opens the capability with a computation.
void leave_reading_and_open(DesktopApp& app, std::string_view model, std::string_view key);

// A computation of the open page under a new generation; nothing without a page.
void start_compute_worker(DesktopApp& app);

// Reads the ask box's question (trimmed) under a new generation; nothing for
// an empty box. The history keeps the newest 100 and never repeats its last.
void start_ask_worker(DesktopApp& app);

// The example question of the ask box's hint.
std::string pick_example_question(const DesktopApp& app);

inline constexpr std::size_t kAskHistoryLimit = 100;
inline constexpr const char* kFallbackExample = "A 3 kg object moves at 4 m/s. What is its kinetic energy?";

} // namespace zu::desktop
