// The GIF library is loaded for each snapshot and unloaded after it: loading and unloading it
// again and again must leave no memory behind in the heaps the program and the library share.
#include <gtest/gtest.h>

#include <malloc.h>
#include <windows.h>

#include <string>

namespace {

std::wstring LibraryPath() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"hrefgf32.dll";
}

// Bytes in use in the C run-time's heap, which the library's allocations come from.
size_t HeapInUse() {
  _HEAPINFO entry{};
  size_t used = 0;
  while (_heapwalk(&entry) == _HEAPOK)
    if (entry._useflag == _USEDENTRY) used += entry._size;
  return used;
}

TEST(GifLibrary, LoadingAndUnloadingLeavesNothingBehind) {
  const std::wstring path = LibraryPath();
  const auto loadAndUnload = [&] {
    const HMODULE library = LoadLibraryW(path.c_str());
    ASSERT_NE(library, nullptr) << "no " << std::string(path.begin(), path.end());
    ASSERT_NE(GetProcAddress(library, "an_wtgifstreamdib"), nullptr);
    ASSERT_TRUE(FreeLibrary(library));
    ASSERT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "the library is still loaded";
  };
  loadAndUnload();  // whatever the first load sets up for the process once
  const size_t before = HeapInUse();
  constexpr int kLoads = 50;
  for (int i = 0; i < kLoads; ++i) loadAndUnload();
  const size_t after = HeapInUse();
  // A snapshot loads the library twice; a few bytes a load would not matter, kilobytes would.
  EXPECT_LT(after, before + kLoads * 256) << "each load left " << (after - before) / kLoads << " bytes behind";
}

}  // namespace
