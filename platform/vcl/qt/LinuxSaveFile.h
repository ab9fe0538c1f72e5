// Saving a file on Linux, for the backends there (Qt's and the headless one): what
// TBackend::SaveFile promises, over POSIX calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void SaveFileOnLinux(const std::string& fileName, const std::vector<uint8_t>& bytes, bool waitForReader);
