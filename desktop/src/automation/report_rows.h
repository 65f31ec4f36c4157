//===- report_rows.h - Input rows of the state report and short lists ------===//
//
// Small pure routines that the state report, the action lookups and the
// writers of JSON files share. The texts a reading's values make on the
// banner ("b = 2 m") are format_assignment's, in app/panels.h.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/capability_form.h"
#include "search/capability_search.h"
#include "zu/base/json.h"

namespace zu::desktop {

// The form's input rows as the state report lists them, in form order,
// without the row whose symbol is exactly the target: per row {"symbol",
// "meaning", "value", "unit", "unit_default", "type", "optional",
// "choices"}. A pure number (declared unit empty or "1") reports both unit
// texts empty whatever its field holds. Never fails.
JsonValue state_report_part(const std::vector<FormField>& rows, const std::optional<std::string>& target);

// The capability key of each search row, in order.
// Kept as part of the automation's interface, though only the tests call it.
std::vector<std::string> search_keys(const std::vector<SearchRow>& rows);

// The capability name of each other reading, in order.
// Kept as part of the automation's interface, though only the tests call it.
std::vector<std::string> reading_names(const std::vector<const SearchRow*>& readings);

// The text with "\n" appended: files written from JSON end with a newline.
// Kept as part of the automation's interface, though only the tests call it.
std::string join_newline(std::string_view text);

} // namespace zu::desktop
