/*
 * Escapes control bytes one at a time; quotes, backslashes and UTF-8 bytes pass unchanged.
 */
#include "Quoted.h"

std::string Quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "'";
  for (const char c : text) {
    // Unsigned, since a negative char would pass the < 0x20 test; 0x1B gives \x1b.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') quoted += "\\n";
    else if (c == '\r') quoted += "\\r";
    else if (c == '\t') quoted += "\\t";
    else if (byte < 0x20 || byte == 0x7F) quoted += std::string{'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    else quoted += c;
  }
  return quoted + "'";
}
