//===- narrate_values.h - Narration values: clip keys, samples and frame counts --===//
//
// The narration values computed by data/narrate_values.py: clip keys,
// resampled samples and narration frame counts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zu::desktop::narrate {
namespace {

struct KeyCase {
  const char* name;
  std::vector<std::string> command;
  const char* spoken;
  std::uint64_t key;
};
struct TimingCase {
  float seconds, pad;
  std::uint32_t fps;
  std::uint64_t until, cue_end;
};
#include "data/narrate_values.inc"

} // namespace
} // namespace zu::desktop::narrate
