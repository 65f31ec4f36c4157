#include "app/page_parts.h"

namespace zu::desktop {

void details_body(const CapabilityPage&, const Palette&) {}

} // namespace zu::desktop
