//===- handed_text.h - What a run hands its children in one variable ------===//
//
// A course hands its lessons' runs the files they must keep (what it reads,
// what it writes) in one environment variable each: entries joined by ',',
// fields by ':', every name as the hex of its bytes, so that no byte of a
// name can break the list.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zu::desktop::process {

// Two lower-case hex digits a byte.
std::string hex_of(std::string_view bytes);
// The bytes of such a text; none for anything else.
std::optional<std::string> bytes_of(std::string_view hex);
// Decimal digits only, at most 20 of them.
std::optional<unsigned long long> whole_number(std::string_view text);
// The pieces between the separators (one empty piece for an empty text).
std::vector<std::string_view> split_at(std::string_view text, char separator);

} // namespace zu::desktop::process
