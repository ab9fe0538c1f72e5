// Library loading in the page: the GIF library linked into the program is found by its bare file
// name alone, each load counted, and its two entry points by their names; any name with a folder
// in it, or one no library registered, loads nothing.
#include "BuiltInLibrary.h"
#include "Diagnostics.h"
#include "hrefgf32.h"

#include <gtest/gtest.h>

namespace {

TEST(BuiltInLibrary, TheLinkedLibraryLoadsByItsNameAndCountsLoads) {
  const int32_t before = LoadedModules();
  const HMODULE first = LoadLibraryA("hrefgf32.dll");
  ASSERT_GE(first, 32u);
  EXPECT_EQ(LoadLibraryA("hrefgf32.dll"), first);
  EXPECT_EQ(LoadedModules(), before + 2);
  EXPECT_EQ(GetProcAddress(first, "IDDBtoDIB"), reinterpret_cast<FARPROC>(&IDDBtoDIB));
  EXPECT_EQ(GetProcAddress(first, "an_wtgifstreamdib"), reinterpret_cast<FARPROC>(&an_wtgifstreamdib));
  EXPECT_EQ(GetProcAddress(first, "DllMain"), nullptr);
  EXPECT_EQ(GetProcAddress(first, nullptr), nullptr);
  EXPECT_EQ(FreeLibrary(first), TRUE);
  EXPECT_EQ(FreeLibrary(first), TRUE);
  EXPECT_EQ(LoadedModules(), before);
  EXPECT_EQ(FreeLibrary(first), FALSE) << "the handle went with its last load";
  EXPECT_EQ(GetProcAddress(first, "IDDBtoDIB"), nullptr);
}

TEST(BuiltInLibrary, NamesWithAFolderOrUnknownLoadNothing) {
  const int32_t before = LoadedModules();
  for (const char* name : {"./hrefgf32.dll", "/hrefgf32.dll", "docs/hrefgf32.dll", "..\\hrefgf32.dll", "",
                           "hrefgf32", "HREFGF32.DLL", "planted.dll"}) {
    EXPECT_EQ(LoadLibraryA(name), 0u) << '"' << name << '"';
  }
  EXPECT_EQ(LoadLibraryA(nullptr), 0u);
  EXPECT_EQ(LoadedModules(), before);
}

}  // namespace
