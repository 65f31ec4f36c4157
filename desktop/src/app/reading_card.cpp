#include "app/page_parts.h"

namespace zu::desktop {

void reading_card(const std::string&, const Reading&, bool, const CapabilityPage&, const Palette&, ScreenReport&,
                  PageOutput&) {}

} // namespace zu::desktop
