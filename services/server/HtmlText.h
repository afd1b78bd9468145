#pragma once

#include <string>
#include <string_view>

namespace tobbel::server {

// Text made safe to stand in HTML or SVG, between tags or in a quoted attribute: what the
// records carry (device names and models) is the game's, not ours.
std::string HtmlText(std::string_view text);

}  // namespace tobbel::server
