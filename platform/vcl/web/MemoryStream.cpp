// Saving in the page: the file is offered to the user as a download of that name, which the
// browser puts in the user's downloads; the page's own files are never written.
#include "MemoryStream.h"

#include "Page.h"

#include <cstdlib>
#include <limits>
#include <string>

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  if (FBytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EFCreateError(fileName, "File too large");
  // The download's name is the file's own, without a folder.
  const std::string name = fileName.substr(fileName.find_last_of("/\\") + 1);
  char* refusal = WebPage_Download(name.c_str(), FBytes.data(), static_cast<int32_t>(FBytes.size()));
  if (refusal != nullptr) {
    const std::string reason = refusal;
    std::free(refusal);
    throw EFCreateError(fileName, "The browser did not take the download: " + reason);
  }
}

// A download leaves no file of ours behind.
void RemoveUnfinishedSave() {}
