// Opening a page shipped beside the program on Windows: its file address, percent-encoded UTF-8,
// is handed to the shell as the path it names, whole, whatever letters the folders' names have;
// the main window owns the request, on a thread where COM is ready for the shell.
#include "ShellOpen.h"
#include "Win32Window.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<HWND> gOwners;

HINSTANCE RecordOwner(HWND owner, const char*, const char*, const char*, const char*, int32_t) {
  gOwners.push_back(owner);
  return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
}

TEST(ShellOpen, TheMainWindowOwnsTheRequestOnAThreadWithCom) {
  int argc = 0;
  TApplicationHost host(argc, nullptr);
  APTTYPE apartment{};
  APTTYPEQUALIFIER qualifier{};
  ASSERT_EQ(CoGetApartmentType(&apartment, &qualifier), S_OK) << "COM is not initialised on this thread";
  EXPECT_TRUE(apartment == APTTYPE_MAINSTA || apartment == APTTYPE_STA) << "apartment type " << apartment;

  const TShellExecute old = SetShellExecute(RecordOwner);
  gOwners.clear();
  auto first = std::make_unique<TCustomForm>();
  const HWND mainWindow = WindowHandle(*first);
  ASSERT_NE(mainWindow, nullptr);
  auto second = std::make_unique<TCustomForm>();
  OpenURL("https://example.org/");  // a later window does not take the main one's place
  second.reset();
  OpenURL("https://example.org/");  // nor does its going take the main one away
  second = std::make_unique<TCustomForm>();
  first.reset();
  OpenURL("https://example.org/");  // the main window gone: none owns the request
  second.reset();
  SetShellExecute(old);
  EXPECT_EQ(gOwners, (std::vector<HWND>{mainWindow, mainWindow, nullptr}));
}

struct TAddressCase {
  const char* Address;
  const char* Path;  // "" where the address names no local file
};

TEST(FilePathOfAddress, AFileAddressGivesThePathItNames) {
  const TAddressCase cases[] = {
      {"file:///C:/Program%20Files/Whirlix/docs/whirlix.html", "C:\\Program Files\\Whirlix\\docs\\whirlix.html"},
      {"file:///C:/Pr%C3%BCfungen%20%E2%9C%93/Whirlix/docs/unisphor.html",
       "C:\\Pr\xC3\xBC" "fungen \xE2\x9C\x93\\Whirlix\\docs\\unisphor.html"},
      {"file:///C:/a%2fb%25c", "C:\\a/b%c"},           // an escaped slash or percent is a letter of the name
      {"file:///C:/odd%4/end%", "C:\\odd%4\\end%"},    // a broken escape is kept as it stands
      {"file:///C:/cut%00here", "C:\\cut%00here"},       // and so is a NUL, which would cut the path
      {"file:////server/share/W/docs/whirlix.html", "\\\\server\\share\\W\\docs\\whirlix.html"},
      {"file:////%3F/C:/W/docs/whirlix.html", "\\\\?\\C:\\W\\docs\\whirlix.html"},
      {"https://en.wikipedia.org/wiki/Color_mixing", ""},
      {"file://server/share/page.html", ""},
      {"", ""},
  };
  for (const TAddressCase& c : cases) EXPECT_EQ(FilePathOfAddress(c.Address), c.Path) << c.Address;
}

TEST(FilePathOfAddress, ThePathOfAShippedPageComesBackWhole) {
  for (const char* path : {"C:\\Program Files\\Whirlix\\docs\\whirlix.html",
                           "C:\\Pr\xC3\xBC" "fungen \xE2\x9C\x93\\Whirlix\\docs\\whirlix.html",
                           "D:\\\xE6\x96\x87\xE6\xA1\xA3 #1\\100%\\docs\\unisphor.html",
                           "\\\\server\\Pr\xC3\xBC" "fungen\\Whirlix\\docs\\whirlix.html"})
    EXPECT_EQ(FilePathOfAddress(FileAddress(path)), path);
}

}  // namespace
