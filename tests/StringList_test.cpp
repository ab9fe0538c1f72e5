// The comment list: text split into lines and given back with CR LF after each.
#include "Errors.h"
#include "StringList.h"

#include <gtest/gtest.h>

namespace {

TEST(TStringList, TextIsLinesEachEndedByCrLf) {
  struct TCase {
    const char* Text;
    int32_t Count;
    const char* Back;
  };
  const TCase cases[] = {{"abc", 1, "abc\r\n"},
                         {"a\r\nb", 2, "a\r\nb\r\n"},
                         {"a\nb\rc\r\n", 3, "a\r\nb\r\nc\r\n"},
                         {"\n\n", 2, "\r\n\r\n"},
                         {"", 0, ""}};
  for (const TCase& c : cases) {
    TStringList list;
    list.SetText(c.Text);
    EXPECT_EQ(list.Count(), c.Count) << c.Text;
    EXPECT_EQ(list.Text(), c.Back) << c.Text;
  }
  TStringList list;
  list.SetText("x");
  EXPECT_THROW(list.Strings(1), EListError);
}

}  // namespace
