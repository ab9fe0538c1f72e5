// A list of text lines, as the snapshot's comments need it: set from one text, given back as
// lines each ended by CR LF.
#pragma once

#include "Controls.h"

#include <cstdint>
#include <string>
#include <vector>

class TStringList : public TObject {
public:
  // Splits the text at CR LF, CR or LF; a line end at the very end starts no further line.
  void SetText(const std::string& text);
  // Every line followed by CR LF.
  std::string Text() const;
  int32_t Count() const { return static_cast<int32_t>(FLines.size()); }
  // EListError for an index outside the list.
  const std::string& Strings(int32_t index) const;

private:
  std::vector<std::string> FLines;
};
