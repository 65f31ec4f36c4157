//===- site_physics.h - Whether a page's inputs describe a site that can be -===//
//
// The walks tell a refusal of a result no site has from the refusal of one
// a real site has. For the capabilities whose results are bounded by the
// site they describe (a layer that settles, a compacted soil, a profile
// of layers under a water table, the stress below a surface load) the
// verdict is worked out here from the inputs alone with the textbook
// formulas, none of the program's own code: the settlement by numerical
// integration, the compaction curve by its own least-squares fit.
//
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zu::desktop::testing {

// A page's values by symbol, in SI (a list's every item).
using SiteNumbers = std::map<std::string, std::vector<double>>;

enum class SiteVerdict {
  Unknown,  // not a site this judges, or inputs its procedure refuses
  Real,     // every quantity the site implies is one a site can have
  NotReal,  // one lies beyond what any site has
  Near,     // within the last digits of a bound: either way is fair
};

struct SiteJudgement {
  SiteVerdict verdict = SiteVerdict::Unknown;
  std::string why;  // the quantity beyond its bound, for a report
};

SiteJudgement judge_site(const std::string& key, const SiteNumbers& in);

} // namespace zu::desktop::testing
