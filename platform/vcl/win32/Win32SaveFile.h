// Saving a file on Windows, for this backend: what TBackend::SaveFile promises, over the system's
// wide file calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void SaveFileOnWindows(const std::string& fileName, const std::vector<uint8_t>& bytes, bool waitForReader);
