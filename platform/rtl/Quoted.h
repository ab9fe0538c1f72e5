// A text as a one-line message shows it: in quotes, with line breaks and other control characters
// written out.
#pragma once

#include <string>
#include <string_view>

std::string Quoted(std::string_view text);
