// LoadDllProc against the recording stand-in of the GIF library beside the test program: what it
// finds, and the module handle it leaves for the caller to free on every path.
#include "GifSpyFixture.h"

#include <string>

namespace {

TEST_F(Resources, LoadDllProcTellsWhatWasFound) {
  HMODULE module = 0;
  void* proc = nullptr;
  EXPECT_TRUE(LoadDllProc(module, "hrefgf32.dll", "IDDBtoDIB", proc));
  EXPECT_NE(proc, nullptr);
  FreeLibrary(module);
  EXPECT_FALSE(LoadDllProc(module, "hrefgf32.dll", "NoSuchExport", proc));
  EXPECT_GE(module, 32u) << "loaded: the caller frees it";
  FreeLibrary(module);
  module = 1234;
  EXPECT_FALSE(LoadDllProc(module, "absent.dll", "IDDBtoDIB", proc));
  EXPECT_EQ(module, 0u) << "stored whatever it is";
  EXPECT_FALSE(LoadDllProc(module, std::string(300, 'h'), "IDDBtoDIB", proc));
}

}  // namespace
