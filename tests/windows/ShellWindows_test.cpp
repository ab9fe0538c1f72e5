// Opening a page shipped beside the program on Windows: its file address, percent-encoded UTF-8,
// is handed to the shell as the path it names, whole, whatever letters the folders' names have;
// the main window owns the request, on a thread where COM is ready for the shell.
#include "Forms.h"
#include "ShellOpen.h"

#include <gtest/gtest.h>

#include <objbase.h>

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
  HWND mainWindow = nullptr;
  {
    TCustomForm first;
    TCustomForm second;  // a later window does not take the main one's place
    mainWindow = first.Handle();
    ASSERT_NE(mainWindow, nullptr);
    OpenURL("https://example.org/");
  }
  OpenURL("https://example.org/");  // no window left: none owns it
  SetShellExecute(old);
  EXPECT_EQ(gOwners, (std::vector<HWND>{mainWindow, nullptr}));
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
      {"https://en.wikipedia.org/wiki/Color_mixing", ""},
      {"file://server/share/page.html", ""},
      {"", ""},
  };
  for (const TAddressCase& c : cases) EXPECT_EQ(FilePathOfAddress(c.Address), c.Path) << c.Address;
}

TEST(FilePathOfAddress, ThePathOfAShippedPageComesBackWhole) {
  for (const char* path : {"C:\\Program Files\\Whirlix\\docs\\whirlix.html",
                           "C:\\Pr\xC3\xBC" "fungen \xE2\x9C\x93\\Whirlix\\docs\\whirlix.html",
                           "D:\\\xE6\x96\x87\xE6\xA1\xA3 #1\\100%\\docs\\unisphor.html"})
    EXPECT_EQ(FilePathOfAddress(FileAddress(path)), path);
}

}  // namespace
