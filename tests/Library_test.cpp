// Library loading: a bare name, from the program's folder only. The GIF library sits beside
// this test program; a library planted in the current folder must never be loaded.
#include "Diagnostics.h"
#include "Library.h"
#include "ScopedFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

// The file an address was loaded from.
std::string FileOf(void* address) {
  // An address that lies in no loaded module gives an empty string, so a failed lookup shows up as
  // a path mismatch in the caller's comparison.
  Dl_info info{};
  return dladdr(address, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

TEST(LoadLibrary, LoadsFromTheProgramsFolderAndCountsLoads) {
  // Counts are taken relative to this value, so modules loaded earlier do not matter.
  const int32_t before = LoadedModules();
  const HMODULE first = LoadLibraryA("hrefgf32.dll");
  ASSERT_GE(first, 32u);
  const HMODULE second = LoadLibraryA("hrefgf32.dll");
  EXPECT_EQ(second, first);
  // Both loads give one handle but count as two, so each needs its own FreeLibrary.
  EXPECT_EQ(LoadedModules(), before + 2);
  void* proc = GetProcAddress(first, "an_wtgifstreamdib");
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(FileOf(proc), std::string(ProgramFolder()) + "/hrefgf32.dll");
  EXPECT_EQ(GetProcAddress(first, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetProcAddress(first, nullptr), nullptr);
  EXPECT_EQ(FreeLibrary(first), TRUE);
  EXPECT_NE(GetProcAddress(first, "IDDBtoDIB"), nullptr) << "one load is left";
  EXPECT_EQ(FreeLibrary(second), TRUE);
  // first and second are the same value, so this is a third free after two loads: it must fail and
  // leave the count at before.
  EXPECT_EQ(FreeLibrary(second), FALSE) << "the last load was given back";
  EXPECT_EQ(GetProcAddress(second, "IDDBtoDIB"), nullptr);
  EXPECT_EQ(LoadedModules(), before);
  EXPECT_EQ(FreeLibrary(0), FALSE);
}

TEST(LoadLibrary, RefusesNamesWithAFolder) {
  // This file does load by its bare name, so its refusal here comes from the folder in the name.
  const std::string beside = std::string(ProgramFolder()) + "/hrefgf32.dll";
  for (const std::string& name : {beside, std::string("./hrefgf32.dll"), std::string("..\\hrefgf32.dll"),
                                  std::string(""), std::string("absent.dll")})
    EXPECT_EQ(LoadLibraryA(name.c_str()), 0u) << name;
  EXPECT_EQ(LoadLibraryA(nullptr), 0u);
}

TEST(LoadLibrary, NeverLoadsFromTheCurrentFolder) {
  TScopedFolder folder;
  ASSERT_TRUE(folder.CopyIn(PLANTED_LIBRARY, "planted.dll"));
  // Same name as the real library, so a search that tried the current folder first would pick this
  // copy.
  ASSERT_TRUE(folder.CopyIn(PLANTED_LIBRARY, "hrefgf32.dll"));

  EXPECT_EQ(LoadLibraryA("planted.dll"), 0u) << "only in the current folder: not found";

  const HMODULE module = LoadLibraryA("hrefgf32.dll");
  ASSERT_GE(module, 32u);
  EXPECT_EQ(FileOf(GetProcAddress(module, "IDDBtoDIB")), std::string(ProgramFolder()) + "/hrefgf32.dll");
  FreeLibrary(module);
  // Checked after both loads: the handle and path alone would not show a planted copy that ran and
  // was then let go.
  EXPECT_FALSE(folder.Exists("planted-library-ran"));
}

}  // namespace
