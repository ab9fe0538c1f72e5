// The main of every test program without Qt, on Windows and in the page's build under node: the
// tests run with no window of their own; a test that needs one makes it.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
