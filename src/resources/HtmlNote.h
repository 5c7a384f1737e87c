// The note on the data formats that closes the exported parameter list: an HTML fragment, UTF-8, with
// line feeds. The export converts it like the rest of the page.
#pragma once

#include <string_view>

namespace Resources {

std::string_view DataFormatNote();

}  // namespace Resources
