// The graphic control of a frame: typed values packed into the extension's four data bytes, and
// the callback's numbers refused where the format has no meaning for them.
#include "GraphicControl.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using hrefgf::GraphicControlOf;
using hrefgf::PackGraphicControl;
using hrefgf::TDisposal;
using hrefgf::TGraphicControl;

using TBytes = std::array<uint8_t, 4>;

struct TPackCase {
  const char* Name;
  TGraphicControl Control;
  TBytes Bytes;  // packed field, delay low and high, transparent index
};

class PackGraphicControlCases : public testing::TestWithParam<TPackCase> {};

TEST_P(PackGraphicControlCases, GiveTheFormatsBytes) {
  EXPECT_EQ(PackGraphicControl(GetParam().Control), GetParam().Bytes);
}

INSTANTIATE_TEST_SUITE_P(
    GraphicControl, PackGraphicControlCases,
    testing::Values(
        TPackCase{"Nothing", {TDisposal::NotSaid, false, 0, std::nullopt}, {0x00, 0, 0, 0}},
        TPackCase{"LeftInPlace", {TDisposal::LeaveInPlace, false, 7, std::nullopt}, {0x04, 7, 0, 0}},
        TPackCase{"ClearedWithWait", {TDisposal::ToBackground, true, 0x1234, std::nullopt}, {0x0A, 0x34, 0x12, 0}},
        TPackCase{"RestoredTransparent", {TDisposal::ToPrevious, false, 0xFFFF, uint8_t{200}}, {0x0D, 0xFF, 0xFF, 200}},
        // Index 0 is an index like any other: the flag says whether there is one.
        TPackCase{"TransparentIndexZero", {TDisposal::NotSaid, false, 256, uint8_t{0}}, {0x01, 0x00, 0x01, 0}},
        TPackCase{"Everything", {TDisposal::ToPrevious, true, 500, uint8_t{255}}, {0x0F, 0xF4, 0x01, 255}}),
    [](const testing::TestParamInfo<TPackCase>& info) { return std::string(info.param.Name); });

TEST(GraphicControl, CallbackNumbersBecomeTypedValues) {
  const std::optional<TGraphicControl> control = GraphicControlOf(3, 1, 500, 1, 7);
  ASSERT_TRUE(control);
  EXPECT_EQ(*control, (TGraphicControl{TDisposal::ToPrevious, true, 500, uint8_t{7}}));
  EXPECT_EQ(PackGraphicControl(*control), (TBytes{0x0F, 0xF4, 0x01, 7}));
  // Without transparency the index the callback left is not written.
  const std::optional<TGraphicControl> opaque = GraphicControlOf(1, 0, 9, 0, 7);
  ASSERT_TRUE(opaque);
  EXPECT_FALSE(opaque->TransparentIndex);
  EXPECT_EQ(PackGraphicControl(*opaque), (TBytes{0x04, 9, 0, 0}));
  for (uint8_t disposal = 0; disposal <= 3; ++disposal)
    EXPECT_TRUE(GraphicControlOf(disposal, 0, 0, 0, 0)) << int{disposal};
}

TEST(GraphicControl, NumbersOutsideTheFormatAreRefused) {
  struct TRefused {
    const char* Name;
    uint8_t Disposal, UserInput, Transparent;
  };
  const TRefused refused[] = {{"disposal 4", 4, 0, 0},      {"disposal 7", 7, 0, 0},  {"disposal 255", 255, 0, 0},
                              {"user input 2", 0, 2, 0},    {"user input 255", 0, 255, 0},
                              {"transparent 2", 0, 0, 2},   {"transparent 255", 0, 0, 255}};
  for (const TRefused& r : refused)
    EXPECT_FALSE(GraphicControlOf(r.Disposal, r.UserInput, 100, r.Transparent, 3)) << r.Name;
}

}  // namespace
