/*
 * Keeps a text as lines stripped of their ends, so joining them gives CR LF throughout, whatever
 * ended each line before.
 */
#include "StringList.h"

#include "Errors.h"

void TStringList::SetText(const std::string& text) {
  FLines.clear();
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      FLines.push_back(text.substr(start));
      break;
    }
    FLines.push_back(text.substr(start, end - start));
    // Steps over CR LF as one end: "a\r\n\nb" gives "a", "" and "b".
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
}

std::string TStringList::Text() const {
  std::string text;
  for (const std::string& line : FLines) text += line + "\r\n";
  return text;
}

const std::string& TStringList::Strings(int32_t index) const {
  // Tested while signed: the cast below would turn -1 into a huge index.
  if (index < 0 || index >= Count()) throw EListError(index);
  return FLines[static_cast<size_t>(index)];
}
