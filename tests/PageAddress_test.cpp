// What an address the program opens is in the page: a file address or an absolute path is a file
// on the page's own server, a web or mail address stays as it is, and nothing else is opened
// (a script or data address would run in the page's own origin).
#include "PageAddress.h"
#include "Shell.h"

#include <gtest/gtest.h>

namespace {

TEST(PageAddress, FilesOnThePagesServerWebAndMailAddressesAndNothingElse) {
  const struct {
    const char* Target;
    const char* Address;  // "" for one the page does not open
  } cases[] = {
      {"file:///site/docs/whirlix.html", "/site/docs/whirlix.html"},
      {"file:///Pr%C3%BCfung/docs/unisphor.html", "/Pr%C3%BCfung/docs/unisphor.html"},
      {"/docs/whirlix.html", "/docs/whirlix.html"},
      {"https://en.wikipedia.org/wiki/Color_mixing", "https://en.wikipedia.org/wiki/Color_mixing"},
      {"http://example.org/", "http://example.org/"},
      {"mailto:whirlix@example.org", "mailto:whirlix@example.org"},
      {"file://otherhost/share/x.html", ""},  // another machine's file
      {"//evil.example/x", ""},                // another server, by a scheme-relative address
      {"javascript:alert(1)", ""},
      {"JavaScript:alert(1)", ""},
      {"data:text/html,<script>alert(1)</script>", ""},
      {"https://", ""},
      {"docs/whirlix.html", ""},  // relative: the program's addresses are whole
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PageAddress(c.Target), c.Address) << '"' << c.Target << '"';
}

// Outside a page (under node) nothing can open, and the call says so; what the page would not
// open is refused before that.
TEST(PageAddress, TheShellCallRefusesWhatThePageDoesNotOpen) {
  EXPECT_EQ(ShellExecuteA(0, "open", "javascript:alert(1)", "", "", SW_SHOWNORMAL), SE_ERR_FNF);
  EXPECT_EQ(ShellExecuteA(0, "open", "", "", "", SW_SHOWNORMAL), SE_ERR_FNF);
  EXPECT_EQ(ShellExecuteA(0, "edit", "https://example.org/", "", "", SW_SHOWNORMAL), SE_ERR_NOASSOC);
  EXPECT_EQ(ShellExecuteA(0, "open", "https://example.org/", "", "", SW_SHOWNORMAL), SE_ERR_NOASSOC);
}

}  // namespace
