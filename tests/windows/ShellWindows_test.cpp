// Opening a page shipped beside the program on Windows: its file address, percent-encoded UTF-8,
// is handed to the shell as the path it names, whole, whatever letters the folders' names have.
#include "ShellOpen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
