#include "app/page_parts.h"

namespace zu::desktop {

void figures_section(DesktopApp&, const Palette&, const Rect&, CapabilityPage&, PageOutput&) {}

} // namespace zu::desktop
