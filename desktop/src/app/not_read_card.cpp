#include "app/page_parts.h"

namespace zu::desktop {

void not_read_card(const NotRead&, const std::string&, const AppView&, const Palette&, ScreenReport&, NotReadChoice&) {}

} // namespace zu::desktop
