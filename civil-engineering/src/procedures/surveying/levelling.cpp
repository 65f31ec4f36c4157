//===- levelling.cpp - Reduced levels of a levelling run by rise and fall --===//

#include "procedures/surveying/levelling.h"

#include <string>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"
#include "zu/runtime/re.h"
#include "zu/runtime/str.h"

namespace zu::civil {

namespace {

enum class Sight : unsigned char { BS, IS, FS };

// The sight words of the text, upper-cased, in order: separated by any run
// of white space, commas and semicolons, with the empty pieces at either end
// dropped. Other characters (brackets, quotes) stay part of a word, and a
// word other than BS, IS or FS, or no word at all, refuses the text.
Result<std::vector<Sight>> read_sights(const PyValue& sights) {
  const PyValue pattern = TRY(re_compile("[\\s,;]+", 0));
  const PyValue split_args[] = {sights};
  const PyValue pieces = TRY(re_call(pattern.as_pattern(), "split", split_args));
  std::vector<Sight> words;
  bool known = true;
  for (const PyValue& piece : pieces.as_list().items) {
    const PyValue stripped = TRY(str_method(piece, "strip", {}));
    if (stripped.as_str().empty()) continue;
    const PyValue word = TRY(str_method(stripped, "upper", {}));
    const std::string& w = word.as_str();
    if (w == "BS") words.push_back(Sight::BS);
    else if (w == "IS") words.push_back(Sight::IS);
    else if (w == "FS") words.push_back(Sight::FS);
    else known = false;
  }
  TRY(require(known && !words.empty(), "sights are BS, IS or FS, in reading order"));
  return words;
}

} // namespace

PyResult levelling_rise_and_fall(PyValue readings_, PyValue sights_, PyValue RL0_) {
  const PyValue readings = TRY(require_number_list("readings", readings_, std::nullopt, kNonNegative));
  const std::vector<PyValue>& r = readings.as_list().items;
  const std::vector<Sight> sight = TRY(read_sights(sights_));
  TRY(require(sight.size() == r.size(), "give one sight type per reading"));
  TRY(require(sight.front() == Sight::BS && sight.back() == Sight::FS, "the first reading is a BS and the last an FS"));
  // A change point is read as the FS of one set-up and then the BS of the next.
  for (std::size_t i = 1; i < sight.size(); ++i) {
    TRY(require(sight[i] != Sight::BS || sight[i - 1] == Sight::FS,
                "a BS (after the first) must follow an FS at the same change point"));
    TRY(require(sight[i] != Sight::FS || sight[i - 1] != Sight::FS, "two FS readings in a row"));
  }
  const Num RL0 = std::move(RL0_);
  TRY(require_finite({{"RL0", RL0}}));

  // Reduction: a lower staff reading is a rise of the ground.
  std::vector<PyValue> RL{RL0.value()};
  Num rise = 0.0, fall = 0.0;
  Num ref = r[0];
  for (std::size_t i = 1; i < r.size(); ++i) {
    if (sight[i] != Sight::BS) {
      Num diff = TRY(ref - r[i]);
      // A zero difference counts as a rise of nothing.
      if (TRY(le(0, diff)))
        rise = TRY(rise + diff);
      else
        fall = TRY(fall - diff);
      RL.push_back(TRY(Num(RL.back()) + diff).value());
    }
    ref = r[i];
  }

  // The arithmetic check, sum BS - sum FS; intermediate sights enter neither.
  std::vector<PyValue> backsights, foresights;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (sight[i] == Sight::BS) backsights.push_back(r[i]);
    if (sight[i] == Sight::FS) foresights.push_back(r[i]);
  }
  Num sum_BS = TRY(py_sum(make_list(std::move(backsights))));
  Num sum_FS = TRY(py_sum(make_list(std::move(foresights))));
  Num check = TRY(sum_BS - sum_FS);
  const PyValue largest = TRY(py_min_max(std::span<const PyValue>(&readings, 1), Extreme::Max));
  check = TRY(snap_to_zero(check, largest));

  Num last_RL = RL.back();
  Outputs out;
  TRY(out.put("RL", make_list(std::move(RL))));
  TRY(out.put("rise", rise));
  TRY(out.put("fall", fall));
  TRY(out.put("last_RL", last_RL));
  TRY(out.put("check", check));
  return std::move(out).dict();
}

} // namespace zu::civil
