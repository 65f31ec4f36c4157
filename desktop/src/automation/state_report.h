//===- state_report.h - What the window shows, as one JSON object ----------===//
//
// Scripts, control lines and command sentences learn what is on screen from
// the state report: the window, the open page, search and navigation, the
// ask box, the reading of the last question, the answer, inputs, figures and
// explanation of a capability page, the open windows, whether the window is
// idle, and where every named region lies. Keys come in a fixed order and
// each once; counts and positions are whole numbers, sizes, the pixel
// factor and rectangles are single-precision numbers ("1280.0").
//
// The report only reads: the application state, the window's size and pixel
// factor, the regions and rows the previous frame recorded, the model index,
// the current renderer and the search memo.
//
#pragma once

#include <cstddef>

#include "app/app_state.h"
#include "search/capability_search.h"
#include "zu/base/json.h"

namespace zu::desktop {

// What the report needs of the GUI toolkit: the content area in points and
// the points-to-pixels factor.
struct WindowContext {
  Rect content;
  float pixels_per_point = 1.0f;
};

// The toolkit's current context (display size and frame-buffer scale).
// Needs a current GUI context.
WindowContext window_context();

// The whole report. Never fails.
JsonValue state_report(const DesktopApp& app, const WindowContext& window);

// {"index": position + 1, "name", "model", "topic", "open": "{model}/{key}"}.
JsonValue result_row_object(const SearchRow& row, std::size_t position);

} // namespace zu::desktop
