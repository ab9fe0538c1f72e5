// The GIF snapshot unit against a recording stand-in of the GIF library (this test program finds
// the stand-in beside itself): the DIB holder on hand-made DIBs, the encoder component's calls and
// answers, and that every path gives back its memory, palettes, device contexts and library.
#include "DibBlocks.h"
#include "Diagnostics.h"
#include "Dialogs.h"
#include "Errors.h"
#include "GifLibrarySpy.h"
#include "ILGifBmp.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The stand-in stays loaded for the whole program, so its record lives on between calls; every
// load the unit makes comes on top of this one.
TSpyState& Spy() {
  // Function statics run once and in order, so the module handle exists before the export is
  // looked up. This load has no matching FreeLibrary, which keeps the record's address good from
  // one test to the next.
  static const HMODULE module = LoadLibraryA("hrefgf32.dll");
  static auto* state = reinterpret_cast<TSpyState* (*)()>(GetProcAddress(module, "SpyState"))();
  return *state;
}

// The header takes clrUsed and sizeImage unchanged, while the table holds at most 256 quads, so a
// header can claim far more than is there: EightBit(0x20000000) claims 536870912 colours and
// carries 256. Entry i is the grey i, i, i, so a colour read back tells its own index.
TDibFields EightBit(uint32_t clrUsed = 0, uint32_t sizeImage = 0) {
  TDibFields f;
  f.Width = 100;
  f.Height = 100;
  f.BitCount = 8;
  f.ClrUsed = clrUsed;
  f.SizeImage = sizeImage;
  const uint32_t entries = clrUsed != 0 && clrUsed < 256 ? clrUsed : 256;  // at most 256 really there
  for (uint32_t i = 0; i < entries; ++i) f.Table.push_back(Quad(i * 0x010101));
  return f;
}

// LOGPALETTE declares room for a single entry, so the block is sized from the offset of
// palPalEntry plus 4 bytes per entry. The caller gets the handle and must delete it or hand it to
// a holder, or TearDown counts a leftover object.
HPALETTE PaletteOf(const std::vector<PALETTEENTRY>& entries) {
  std::vector<unsigned char> block(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * entries.size());
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = kPaletteVersion;
  lp->palNumEntries = static_cast<uint16_t>(entries.size());
  std::memcpy(block.data() + offsetof(LOGPALETTE, palPalEntry), entries.data(),
              sizeof(PALETTEENTRY) * entries.size());
  return CreatePalette(lp);
}

// With a null buffer GetPaletteEntries returns just the number of entries. That sizes the vector
// before the second call fills it.
std::vector<PALETTEENTRY> EntriesOf(HPALETTE palette) {
  std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
  GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
  return entries;
}

// Counts of what lives in the platform layer, taken before and compared after.
class Resources : public testing::Test {
protected:
  void SetUp() override {
    Spy() = TSpyState{};
    FBlocks = LiveGlobalBlocks();
    FObjects = LiveGdiObjects();
    FContexts = OpenDeviceContexts();
    FModules = LoadedModules();
    // The handler captures this fixture, so TearDown has to put the old one back before the
    // fixture is destroyed.
    FOldHandler = SetShowMessageHandler([this](const std::string& text) { FMessages.push_back(text); });
  }
  // Locals of the test body are gone by now, so holders and encoders have already released what
  // they own. Members of a fixture are still alive here, and what they hold must have been counted
  // in SetUp.
  void TearDown() override {
    SetShowMessageHandler(FOldHandler);
    // The palette display is a global switch. Turning it off here keeps a test that stopped at a
    // failed ASSERT from passing it on to the next one.
    SetPaletteDisplay(false);
    EXPECT_EQ(LiveGlobalBlocks(), FBlocks) << "global memory left behind";
    EXPECT_EQ(LiveGdiObjects(), FObjects) << "palettes or bitmaps left behind";
    EXPECT_EQ(OpenDeviceContexts(), FContexts) << "device contexts left open";
    EXPECT_EQ(LoadedModules(), FModules) << "the library left loaded";
  }
  std::vector<std::string> FMessages;

private:
  int32_t FBlocks = 0;
  int32_t FObjects = 0;
  int32_t FContexts = 0;
  int32_t FModules = 0;
  TShowMessageHandler FOldHandler;
};

// ---- ILTDib -------------------------------------------------------------------------------------

struct TMeasureCase {
  const char* Name;
  uint16_t Bits;
  // Zero means the full table for the depth, so 8 bits with 0 here gives a ColorCount of 256.
  uint32_t ClrUsed;
  uint32_t SizeImage;
  int32_t ColorCount;
  int32_t HeaderSize;
  int32_t DibSize;
  uint32_t PaletteEntries;  // 0: no palette
};

class DibMeasures : public Resources, public testing::WithParamInterface<TMeasureCase> {};

TEST_P(DibMeasures, SizesAndPaletteFollowTheHeader) {
  const TMeasureCase c = GetParam();
  TDibFields f;
  f.Width = 100;
  // A negative height marks a top-down DIB. The holder must hand the sign on instead of returning
  // the absolute value.
  f.Height = -7;
  f.BitCount = c.Bits;
  f.ClrUsed = c.ClrUsed;
  f.SizeImage = c.SizeImage;
  // The table stops at 256 quads even for the 16-bit case, whose ColorCount is 65536. That case
  // measures header arithmetic and needs no such table in the block.
  for (int32_t i = 0; i < c.ColorCount && i < 256; ++i) f.Table.push_back(Quad(0x102030 + i));
  ILTDib holder;
  holder.SetDib(MakeLockedDib(f));
  EXPECT_EQ(holder.BitCount(), c.Bits);
  EXPECT_EQ(holder.Width(), 100);
  EXPECT_EQ(holder.Height(), -7);
  EXPECT_EQ(holder.ColorCount(), c.ColorCount);
  EXPECT_EQ(holder.HeaderSize(), c.HeaderSize);
  EXPECT_EQ(holder.DibSize(), c.DibSize);
  // The handle stays the holder's, so it is not deleted here. The holder deletes it when it goes
  // out of scope, ahead of the count in TearDown.
  const HPALETTE palette = holder.GetPalette();
  EXPECT_EQ(palette == 0 ? 0u : GetPaletteEntries(palette, 0, 0, nullptr), c.PaletteEntries);
}

// Header size is 40 plus 4 bytes per colour, and DIB size adds SizeImage: 8 bits give 40 + 4 x 256
// = 1064, and with 10000 bytes of pixels 11064. At 16 bits the count is 65536, so 40 + 262144 =
// 262184, yet no palette is made. Two colours get none either; three are the smallest count here
// that does.
INSTANTIATE_TEST_SUITE_P(
    ILTDib, DibMeasures,
    testing::Values(TMeasureCase{"EightBitsFullTable", 8, 0, 10000, 256, 1064, 11064, 256},
                    TMeasureCase{"EightBitsWith200Colours", 8, 200, 10000, 200, 840, 10840, 200},
                    TMeasureCase{"FourBits", 4, 0, 400, 16, 104, 504, 16},
                    TMeasureCase{"OneBitHasNoPalette", 1, 0, 52, 2, 48, 100, 0},
                    TMeasureCase{"TwentyFourBitsHasNoTable", 24, 0, 30000, 0, 40, 30040, 0},
                    TMeasureCase{"ThirtyTwoBitsHasNoTable", 32, 0, 40000, 0, 40, 40040, 0},
                    TMeasureCase{"SixteenBitsCountsButGetsNoPalette", 16, 0, 20000, 65536, 262184, 282184, 0},
                    TMeasureCase{"ThreeColoursIsEnoughForAPalette", 8, 3, 700, 3, 52, 752, 3}),
    [](const testing::TestParamInfo<TMeasureCase>& info) { return std::string(info.param.Name); });

TEST_F(Resources, EmptyHolderAnswersZero) {
  ILTDib holder;
  EXPECT_EQ(holder.BitCount(), 0);
  EXPECT_EQ(holder.Width(), 0);
  EXPECT_EQ(holder.Height(), 0);
  EXPECT_EQ(holder.ColorCount(), 0);
  EXPECT_EQ(holder.HeaderSize(), 0);
  EXPECT_EQ(holder.DibSize(), 0);
  EXPECT_EQ(holder.GetPalette(), 0u);
  EXPECT_EQ(holder.CreateDibPalette(nullptr), 0u);
}

// Depths other than 1, 4 and 8 answer 0, including 16, although ColorCount reports 65536 for a
// 16-bit DIB. The two functions are not interchangeable.
TEST_F(Resources, ColorsForBits) {
  for (uint16_t bits = 0; bits <= 40; ++bits) {
    const int32_t want = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    EXPECT_EQ(ILTDib::ColorsForBits(bits), want) << bits;
  }
  EXPECT_EQ(ILTDib::ColorsForBits(0xFFFF), 0);
}

// Sizes are signed 32-bit and must raise instead of wrapping, because a wrapped size would later
// become a buffer length. 4 x 0x20000000 is 2147483648, one more than the largest signed value, so
// everything built on the header size raises while the plain count can still be read.
TEST_F(Resources, OverflowsRaiseAndLeaveTheHolderAsItWas) {
  ILTDib holder;
  holder.SetDib(MakeLockedDib(EightBit(0x20000000u)));  // 4 x entries no longer fits
  void* held = holder.Dib();
  EXPECT_EQ(holder.ColorCount(), 0x20000000);
  EXPECT_THROW(holder.HeaderSize(), EIntOverflow);
  EXPECT_THROW(holder.DibSize(), EIntOverflow);
  EXPECT_THROW(holder.GetPalette(), EIntOverflow);
  EXPECT_EQ(holder.Dib(), held);

  // SetDib frees the block held until now, so the pointer saved in held is dead from here on. As a
  // signed number 0x80000000 is -2147483648, which ColorCount refuses but GetPalette takes as too
  // few colours.
  holder.SetDib(MakeLockedDib(EightBit(0x80000000u)));  // not even a 32-bit count
  EXPECT_THROW(holder.ColorCount(), EIntOverflow);
  EXPECT_EQ(holder.GetPalette(), 0u) << "read as a negative count: no palette";

  // The header part alone is fine at 1064. Adding 4294967280 gives 4294968344, beyond even the
  // unsigned 32-bit limit of 4294967295.
  holder.SetDib(MakeLockedDib(EightBit(0, 0xFFFFFFF0u)));  // the pixels' size pushes the whole past 32 bits
  EXPECT_EQ(holder.HeaderSize(), 1064);
  EXPECT_THROW(holder.DibSize(), EIntOverflow);
}

TEST_F(Resources, PaletteEntriesTakeTheTableInItsByteOrder) {
  TDibFields f = EightBit(3);
  // RGBQUAD lists blue, green, red, reserved, while PALETTEENTRY lists red, green, blue, flags.
  // The first quad therefore has to come out as red 30, green 20, blue 10; a plain memory copy
  // would swap red and blue.
  f.Table = {RGBQUAD{10, 20, 30, 0}, RGBQUAD{1, 2, 3, 0}, RGBQUAD{200, 100, 50, 9}};
  ILTDib holder;
  holder.SetDib(MakeLockedDib(f));
  const std::vector<PALETTEENTRY> entries = EntriesOf(holder.GetPalette());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].peRed, 30);
  EXPECT_EQ(entries[0].peGreen, 20);
  EXPECT_EQ(entries[0].peBlue, 10);
  EXPECT_EQ(entries[0].peFlags, 0);
  EXPECT_EQ(entries[2].peRed, 50);
  EXPECT_EQ(entries[2].peFlags, 0) << "rgbReserved is not carried over";
}

TEST_F(Resources, SixteenColoursOnAPaletteDisplayTakeTheDisplaysFixedColours) {
  SetPaletteDisplay(true);
  TDibFields four;
  four.BitCount = 4;
  // The added 3 touches just the low byte, so red stays 5 x i and entry 15 has red 75. The final
  // check relies on that to tell the DIB's own colours from the display's.
  for (int i = 0; i < 16; ++i) four.Table.push_back(Quad(0x050505 * i + 3));
  // Same number of colours at a depth of 8 bits: the switch to the display's colours follows the
  // colour count and not BitCount.
  TDibFields eightWith16 = EightBit(16);
  for (const TDibFields& f : {four, eightWith16}) {
    ILTDib holder;
    holder.SetDib(MakeLockedDib(f));
    const std::vector<PALETTEENTRY> entries = EntriesOf(holder.GetPalette());
    ASSERT_EQ(entries.size(), 16u);
    const HDC dc = GetDC(0);
    PALETTEENTRY system[16];
    // The fixed colours sit at both ends of the 256-entry system palette, 0 to 7 and 248 to 255.
    // Palette entries 8 to 15 must therefore match system entries 248 to 255.
    GetSystemPaletteEntries(dc, 0, 8, system);
    GetSystemPaletteEntries(dc, 248, 8, system + 8);
    ReleaseDC(0, dc);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(entries[i].peRed, system[i].peRed) << i;
      EXPECT_EQ(entries[i].peGreen, system[i].peGreen) << i;
      EXPECT_EQ(entries[i].peBlue, system[i].peBlue) << i;
    }
    EXPECT_EQ(entries[15].peRed, 255) << "the last fixed colour is white";
  }
  SetPaletteDisplay(false);
  ILTDib own;
  own.SetDib(MakeLockedDib(four));
  const std::vector<PALETTEENTRY> entries = EntriesOf(own.GetPalette());
  ASSERT_EQ(entries.size(), 16u);
  EXPECT_EQ(entries[15].peRed, 0x05 * 15) << "today's display: the DIB's own colours";
}

// Only a palette that was really made is remembered. The answer 0 for two colours is not cached,
// so a later DIB with five gets its palette, and that one then outlasts the DIB it came from: with
// nine colours loaded it still has 5 entries.
TEST_F(Resources, PaletteIsMadeOnceAndKept) {
  ILTDib holder;
  holder.SetDib(MakeLockedDib(TDibFields{}));  // 1 x 1, 8 bits, but only 1 colour
  TDibFields one = EightBit(2);
  holder.SetDib(MakeLockedDib(one));
  EXPECT_EQ(holder.GetPalette(), 0u) << "two colours: no palette";
  holder.SetDib(MakeLockedDib(EightBit(5)));
  const HPALETTE made = holder.GetPalette();
  EXPECT_NE(made, 0u) << "a read that made none tries again";
  EXPECT_EQ(holder.GetPalette(), made);
  holder.SetDib(MakeLockedDib(EightBit(9)));
  EXPECT_EQ(holder.GetPalette(), made) << "a new DIB keeps the palette";
  EXPECT_EQ(GetPaletteEntries(made, 0, 0, nullptr), 5u);
}

TEST_F(Resources, SetPaletteWritesOnlyTheEntriesItHas) {
  TDibFields f = EightBit(0);
  // The marker shows whether SetPalette writes the fourth byte of a quad. The palette entries
  // carry flags of 9, which would turn up here if they were copied.
  for (RGBQUAD& q : f.Table) q.rgbReserved = 0x77;
  ILTDib holder;
  holder.SetDib(MakeLockedDib(f));
  const HPALETTE four = PaletteOf({{1, 2, 3, 9}, {4, 5, 6, 9}, {7, 8, 9, 9}, {10, 11, 12, 9}});
  holder.SetPalette(four);
  EXPECT_EQ(holder.GetPalette(), four);
  // The colour table starts right after the 40-byte header with 4 bytes per entry. Entry 3 begins
  // at byte 12, so its red is at 12 + 2, and entry 4, the first one a four-entry palette leaves
  // alone, begins at 16.
  const auto* table = static_cast<const uint8_t*>(holder.Dib()) + 40;
  EXPECT_EQ(table[0], 3);  // blue, green, red
  EXPECT_EQ(table[1], 2);
  EXPECT_EQ(table[2], 1);
  EXPECT_EQ(table[3], 0x77) << "rgbReserved stays";
  EXPECT_EQ(table[12 + 2], 10);
  EXPECT_EQ(table[16], 4);  // entry 4 keeps its grey 0x040404
  EXPECT_EQ(table[16 + 2], 4);
  EXPECT_EQ(table[255 * 4], 255);
  // A palette held before is not deleted by SetPalette: the caller still owns it.
  const HPALETTE other = PaletteOf({{0, 0, 0, 0}});
  holder.SetPalette(other);
  EXPECT_EQ(GetPaletteEntries(four, 0, 0, nullptr), 4u);
  DeleteObject(four);
  // The holder deletes the palette it still holds at its end. Passing 0 takes the handle away from
  // it first, so that the DeleteObject below is the only one.
  holder.SetPalette(0);
  DeleteObject(other);
}

TEST_F(Resources, PaletteReadsNeverGoPastTheBlock) {
  TDibFields f = EightBit(0);
  // With ClrUsed at 0 the header still promises 256 colours. Entry 9 lies at offset 40 + 36 = 76
  // and is real; entry 200 would lie at 840, past the end of the block.
  f.Table.resize(10);  // says 256 colours, holds 10
  ILTDib holder;
  holder.SetDib(MakeLockedDib(f));
  const HPALETTE made = holder.GetPalette();
  const std::vector<PALETTEENTRY> entries = EntriesOf(made);
  ASSERT_EQ(entries.size(), 256u);
  EXPECT_EQ(entries[9].peRed, 9);
  EXPECT_EQ(entries[200].peRed, 0) << "outside the block: left black";
  // The write direction has to stop at the block's end too: 256 entries are offered and ten have a
  // place. The new palette is never deleted here because it goes with the holder.
  holder.SetPalette(PaletteOf(std::vector<PALETTEENTRY>(256, PALETTEENTRY{1, 1, 1, 0})));
  EXPECT_EQ(static_cast<const uint8_t*>(holder.Dib())[40 + 9 * 4], 1);
  DeleteObject(made);  // SetPalette leaves the palette it replaces to whoever made it
}

// A block shorter than the 40-byte header: fields past its end read as zeros, never as whatever
// lies after the block in memory.
struct TShortHeaderCase {
  const char* Name;
  // Must stay below 40: the test copies this many bytes out of a 40-byte header.
  size_t BlockSize;
  int32_t Width;
  int32_t Height;
  int32_t BitCount;
  int32_t ColorCount;
  int32_t DibSize;
  uint32_t PaletteEntries;
};

class ShortHeaders : public Resources, public testing::WithParamInterface<TShortHeaderCase> {};

TEST_P(ShortHeaders, ReadZerosPastTheBlock) {
  const TShortHeaderCase c = GetParam();
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  // Four different bytes make a partly present field recognisable. A 6-byte block holds biSize and
  // the low two bytes of the width, 04 and 03, so the width reads as 0x0304 with zeros above.
  h.biWidth = 0x01020304;
  h.biHeight = -7;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biSizeImage = 700;
  h.biClrUsed = 3;
  // The allocation has just the length under test, so the holder has to work out from the block
  // itself where its fields end. The holder takes over the locked block and frees it.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, c.BlockSize);
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  std::memcpy(p, &h, c.BlockSize);
  ILTDib holder;
  holder.SetDib(p);
  EXPECT_EQ(holder.Width(), c.Width);
  EXPECT_EQ(holder.Height(), c.Height);
  EXPECT_EQ(holder.BitCount(), c.BitCount);
  EXPECT_EQ(holder.ColorCount(), c.ColorCount);
  EXPECT_EQ(holder.DibSize(), c.DibSize);
  const HPALETTE palette = holder.GetPalette();
  const std::vector<PALETTEENTRY> entries = palette == 0 ? std::vector<PALETTEENTRY>{} : EntriesOf(palette);
  ASSERT_EQ(entries.size(), c.PaletteEntries);
  for (const PALETTEENTRY& e : entries) EXPECT_EQ(e.peRed | e.peGreen | e.peBlue, 0) << "no table in the block";
}

// Offsets decide the cuts: biBitCount ends at byte 16 and biClrUsed at byte 36. With 16 bytes
// ClrUsed and SizeImage read as 0, giving 256 colours and 40 + 1024 = 1064; with 36 bytes it is 40
// + 12 + 700 = 752. A missing depth counts as one colour, hence 40 + 4 = 44 and no palette.
INSTANTIATE_TEST_SUITE_P(
    ILTDib, ShortHeaders,
    testing::Values(TShortHeaderCase{"OneByte", 1, 0, 0, 0, 1, 44, 0},
                    TShortHeaderCase{"HalfAWidth", 6, 0x0304, 0, 0, 1, 44, 0},
                    TShortHeaderCase{"UpToTheBitCount", 16, 0x01020304, -7, 8, 256, 1064, 256},
                    TShortHeaderCase{"UpToTheColourCount", 36, 0x01020304, -7, 8, 3, 752, 3},
                    TShortHeaderCase{"OneByteShort", 39, 0x01020304, -7, 8, 3, 752, 3}),
    [](const testing::TestParamInfo<TShortHeaderCase>& info) { return std::string(info.param.Name); });

// Counts are taken inside the test as well, so a block leaked by the second SetDib shows at that
// step and not just at the end. The inner scope ends the holder before the last comparison.
TEST_F(Resources, HolderFreesItsBlockAndPalette) {
  const int32_t blocks = LiveGlobalBlocks();
  const int32_t objects = LiveGdiObjects();
  {
    ILTDib holder;
    holder.SetDib(MakeLockedDib(EightBit(20)));
    holder.SetDib(MakeLockedDib(EightBit(30)));  // the first is freed now
    EXPECT_EQ(LiveGlobalBlocks(), blocks + 1);
    holder.GetPalette();
    EXPECT_EQ(LiveGdiObjects(), objects + 1);
  }
  EXPECT_EQ(LiveGlobalBlocks(), blocks);
  EXPECT_EQ(LiveGdiObjects(), objects);
}

TEST_F(Resources, FromBitmapHandsTheBitmapToTheLibrary) {
  QImage picture(6, 4, QImage::Format_Indexed8);
  picture.setColorTable({qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(3, 3, 3)});
  picture.fill(2);
  TBitmap bitmap;
  bitmap.Assign(picture);
  const HGLOBAL made = MakeIndexedDib(6, 4, 8, {1, 2, 3}, std::vector<uint8_t>(24, 1));
  Spy().DibToReturn = made;
  ILTDib holder;
  holder.SetDib(MakeLockedDib(EightBit(4)));
  // 7 is no real depth, which shows that FromBitmap does no rounding of its own. The encoder is
  // the one that turns odd depths into 8.
  EXPECT_TRUE(holder.FromBitmap(&bitmap, 7));
  EXPECT_EQ(Spy().DibCalls, 1);
  EXPECT_EQ(Spy().DibBitmap, bitmap.Handle());
  EXPECT_EQ(Spy().DibPalette, bitmap.Palette());
  EXPECT_NE(Spy().DibPalette, 0u);
  EXPECT_EQ(Spy().DibBits, 7) << "bits go to the library unchanged";
  EXPECT_EQ(GlobalHandle(holder.Dib()), made);
  EXPECT_EQ(GlobalFlags(made) & GMEM_LOCKCOUNT, 1u) << "adopted locked once";
  EXPECT_EQ(holder.Width(), 6);
}

// Both a bitmap without a handle and a null pointer are turned away before the old DIB is
// released, so a false answer means the holder is unchanged.
TEST_F(Resources, FromBitmapWithoutAHandleKeepsTheDibAndLoadsNothing) {
  ILTDib holder;
  void* dib = MakeLockedDib(EightBit(4));
  holder.SetDib(dib);
  TBitmap empty;
  EXPECT_FALSE(holder.FromBitmap(&empty, 8));
  EXPECT_FALSE(holder.FromBitmap(nullptr, 8));
  EXPECT_EQ(holder.Dib(), dib);
  EXPECT_EQ(Spy().DibCalls, 0);
}

TEST_F(Resources, FromBitmapWhenTheLibraryGivesNothingEmptiesTheHolder) {
  TBitmap bitmap;
  bitmap.Assign(QImage(3, 3, QImage::Format_RGB32));
  ILTDib holder;
  holder.SetDib(MakeLockedDib(EightBit(4)));
  Spy().DibToReturn = 0;
  // True means the library was asked, not that a DIB came back. A caller has to look at Dib()
  // before using it, since the old block has been given up by then.
  EXPECT_TRUE(holder.FromBitmap(&bitmap, 8));
  EXPECT_EQ(holder.Dib(), nullptr);
}

// The module is an output on success and failure alike, and a false answer does not mean there is
// nothing to free. When the export is missing the library is still loaded, so each of the first
// two calls needs its own FreeLibrary.
TEST_F(Resources, LoadDllProcTellsWhatWasFound) {
  HMODULE module = 0;
  void* proc = nullptr;
  EXPECT_TRUE(LoadDllProc(module, "hrefgf32.dll", "IDDBtoDIB", proc));
  EXPECT_NE(proc, nullptr);
  FreeLibrary(module);
  EXPECT_FALSE(LoadDllProc(module, "hrefgf32.dll", "NoSuchExport", proc));
  EXPECT_GE(module, 32u) << "loaded: the caller frees it";
  FreeLibrary(module);
  // A stale value makes it visible that a failed load overwrites the variable with 0. Leaving 1234
  // there would have a caller free a handle it never got.
  module = 1234;
  EXPECT_FALSE(LoadDllProc(module, "absent.dll", "IDDBtoDIB", proc));
  EXPECT_EQ(module, 0u) << "stored whatever it is";
  EXPECT_FALSE(LoadDllProc(module, std::string(300, 'h'), "IDDBtoDIB", proc));
}

// ---- CopyGlobal ---------------------------------------------------------------------------------

TEST_F(Resources, CopyGlobalMakesAnUnlockedTwin) {
  // Zero and a handle that names no block both give 0 instead of an error, so callers can pass on
  // a handle without testing it first.
  EXPECT_EQ(ILBMP2GIF::CopyGlobal(0), 0u);
  EXPECT_EQ(ILBMP2GIF::CopyGlobal(0x7654321), 0u);
  const HGLOBAL source = GlobalAlloc(GMEM_MOVEABLE, 333);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(source));
  for (int i = 0; i < 333; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  // The second lock makes an unbalanced lock or unlock inside CopyGlobal visible: the count must
  // still be 2 afterwards, neither 1 nor 3.
  GlobalLock(source);  // locked twice by its owner
  const HGLOBAL copy = ILBMP2GIF::CopyGlobal(source);
  ASSERT_NE(copy, 0u);
  EXPECT_NE(copy, source);
  EXPECT_EQ(GlobalSize(copy), 333u);
  EXPECT_EQ(GlobalFlags(copy) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalFlags(source) & GMEM_LOCKCOUNT, 2u) << "the source's locks are its owner's";
  EXPECT_EQ(std::memcmp(GlobalLock(copy), bytes, 333), 0);
  GlobalUnlock(copy);
  GlobalFree(copy);
  GlobalFree(source);
}

// ---- ILBMP2GIF ----------------------------------------------------------------------------------

class Encoder : public Resources {
protected:
  void SetUp() override {
    // The bitmap is built before the base SetUp takes its counts. It is a member and still alive
    // in TearDown, so building it later would look like a leak.
    FBitmap.Assign(QImage(100, 100, QImage::Format_RGB32));
    FBitmap.Handle();  // lives as long as the fixture: counted before the test
    Resources::SetUp();
    // Has to follow the base SetUp, which resets the whole record. These 7 bytes are what a
    // successful encoding writes to the stream.
    Spy().Output = {'G', 'I', 'F', '8', '9', 'a', ';'};
  }
  // The next IDDBtoDIB gives a DIB of the given depth, 100 x 100, whose colour 3 is black.
  void NextDib(uint16_t bits, uint32_t clrUsed = 0, uint32_t sizeImage = 10000) {
    TDibFields f = EightBit(clrUsed, sizeImage);
    f.BitCount = bits;
    f.Table.resize(bits == 4 ? 16 : f.Table.size());
    // One grey everywhere else leaves black with a single place in the table, so a search for it
    // can only end at index 3.
    for (RGBQUAD& q : f.Table) q = Quad(0x808080);
    f.Table[3] = Quad(0);
    f.Spare = sizeImage;
    Spy().DibToReturn = MakeDibBlock(f);
  }
  TBitmap FBitmap;
  TMemoryStream FStream;
};

TEST_F(Encoder, OneFrameCallHasTheArgumentsItShould) {
  NextDib(8);  // DibSize 11064
  ILBMP2GIF gif(nullptr);
  // The first flag arrives as OptionA and the last as OptionB. They differ here, so swapping them
  // would be noticed.
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, true, 8, "a comment", false);
  const TSpyState& s = Spy();
  ASSERT_EQ(s.StreamCalls, 1);
  // A fifth more than 11064 is 13276.8, rounded up to 13277. The buffer is allocated at the same
  // size that the library is told.
  EXPECT_EQ(s.Capacity, 13277) << "11064 and a fifth of it, rounded";
  EXPECT_EQ(s.BufferSize, 13277u);
  EXPECT_EQ(s.BufferFlags & GMEM_LOCKCOUNT, 1u) << "a locked movable block";
  EXPECT_EQ(s.LastFrame, 0);
  EXPECT_EQ(s.Width, 100);
  EXPECT_EQ(s.Height, 100);
  EXPECT_EQ(s.Background, 3) << "black's place in the frame's palette";
  EXPECT_EQ(s.Bits, 8);
  EXPECT_EQ(s.Comments, 1);
  EXPECT_EQ(s.Setting4, 0);
  // The library knows just a plain function and a user pointer. The pointer has to be the
  // component itself, since the callback finds the frames and comments through it.
  EXPECT_EQ(s.Callback, &GifCallback);
  EXPECT_EQ(s.User, &gif);
  EXPECT_EQ(s.Coder, "unilzw");
  EXPECT_EQ(s.Options, 1);
  // The stream receives the length the library reports, not the 13277 bytes of the buffer.
  EXPECT_EQ(FStream.Size(), 7);
  EXPECT_EQ(std::memcmp(FStream.Memory(), "GIF89a;", 7), 0);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::Written);

  ASSERT_EQ(gif.FrameCount(), 1);
  const TMyGifAnimation& f = gif.Frame(0);
  EXPECT_EQ(f.Name, "Frame 1");
  EXPECT_EQ(f.Width, 100);
  EXPECT_EQ(f.Height, 100);
  EXPECT_EQ(f.FrameWidth, 100);
  EXPECT_EQ(f.FrameHeight, 100);
  EXPECT_EQ(f.NumColors, 255) << "255, not 256";
  EXPECT_EQ(f.ColorsUsed, 255);
  EXPECT_EQ(f.Setting1, 1);
  EXPECT_EQ(f.Setting2, 4);
  EXPECT_EQ(f.Setting3, 0);
  EXPECT_EQ(f.Setting4, 0);
  EXPECT_EQ(f.Left, 0);
  EXPECT_EQ(f.Top, 0);
  EXPECT_EQ(f.OptionA, 1);
  EXPECT_EQ(f.OptionB, 0);
  EXPECT_EQ(f.ColorIndex, 3);
  EXPECT_EQ(f.Color, clBlack);
  EXPECT_NE(f.Dib, 0u);
  EXPECT_EQ(GlobalFlags(f.Dib) & GMEM_LOCKCOUNT, 0u) << "the frame's own copy, unlocked";
  EXPECT_EQ(gif.CommentCount(), 1);
  EXPECT_TRUE(FMessages.empty());
}

TEST_F(Encoder, BitsOtherThanFourAskForEight) {
  const std::pair<uint8_t, int32_t> cases[] = {{1, 8}, {4, 4}, {8, 8}, {24, 8}, {0, 8}, {255, 8}};
  for (const auto& [bits, asked] : cases) {
    NextDib(asked == 4 ? 4 : 8, 0, 100);
    ILBMP2GIF gif(nullptr);
    gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, bits, "", false);
    EXPECT_EQ(Spy().DibBits, asked) << int{bits};
    EXPECT_EQ(gif.Frame(0).NumColors, asked == 4 ? 16 : 255) << int{bits};
    EXPECT_EQ(Spy().Bits, asked) << int{bits};
  }
}

// Each BitmapToGif starts from an empty list of frames and comments, which is why the comment
// "one" is gone after a call with an empty comment. The stream is not rewound: 7 + 7 = 14 bytes.
TEST_F(Encoder, SecondCallReplacesTheFirstFrame) {
  ILBMP2GIF gif(nullptr);
  NextDib(8, 0, 100);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "one", false);
  NextDib(4, 0, 100);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 4, "", false);
  EXPECT_EQ(gif.FrameCount(), 1);
  EXPECT_EQ(gif.CommentCount(), 0);
  EXPECT_EQ(gif.Frame(0).NumColors, 16);
  EXPECT_EQ(FStream.Size(), 14) << "each encoding is written at the stream's position";
}

// Input is checked before anything is cleared, so the frame and comment of the good call survive
// three refused ones, and the library is not called again. Only the outcome changes.
TEST_F(Encoder, InvalidBitmapOrStreamIsShownAndChangesNothing) {
  ILBMP2GIF gif(nullptr);
  NextDib(8, 0, 100);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "kept", false);
  TBitmap empty;
  gif.BitmapToGif(&empty, &FStream, clBlack, false, 8, "", false);
  gif.BitmapToGif(nullptr, &FStream, clBlack, false, 8, "", false);
  gif.BitmapToGif(&FBitmap, nullptr, clBlack, false, 8, "", false);
  EXPECT_EQ(FMessages, (std::vector<std::string>{"Invalid Bitmap", "Invalid Bitmap", "Invalid Stream"}));
  EXPECT_EQ(gif.FrameCount(), 1);
  EXPECT_EQ(gif.CommentCount(), 1);
  EXPECT_EQ(Spy().StreamCalls, 1);
  EXPECT_EQ(Spy().DibCalls, 1);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::InvalidInput);
}

TEST_F(Encoder, NegativeCodeWritesNothing) {
  NextDib(8, 0, 100);
  FStream.Write("old", 3);
  Spy().Code = kGifErrorCapacity;
  ILBMP2GIF gif(nullptr);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "", false);
  EXPECT_EQ(FStream.Size(), 3);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::LibraryFailed);
  EXPECT_EQ(gif.OutcomeText(), "the GIF library stopped with code -3 (the GIF did not fit the buffer)");
}

TEST_F(Encoder, ALengthBeyondTheBufferIsNotBelieved) {
  NextDib(8, 0, 100);
  // The buffer for this DIB is 1397 bytes: 40 + 1024 + 100 = 1164 and a fifth. Copying a million
  // bytes from it would read far past its end, so the length has to be compared with the capacity
  // before the stream is written.
  Spy().ReportedSize = 1000000;
  ILBMP2GIF gif(nullptr);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "", false);
  EXPECT_EQ(FStream.Size(), 0);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::LibraryFailed);
}

// The frame is added even though its Dib is 0, so a count of 1 does not prove there is a picture.
// Outcome is what tells the two apart.
TEST_F(Encoder, NoDibMeansNoBufferAndNoCall) {
  Spy().DibToReturn = 0;
  ILBMP2GIF gif(nullptr);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "", false);
  EXPECT_EQ(Spy().StreamCalls, 0) << "a capacity of 0 gets no buffer";
  EXPECT_EQ(FStream.Size(), 0);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::NoDib);
  EXPECT_EQ(gif.FrameCount(), 1);
  EXPECT_EQ(gif.Frame(0).Dib, 0u);
}

TEST_F(Encoder, EncodeWithoutStreamOrFramesDoesNothing) {
  ILBMP2GIF gif(nullptr);
  gif.EncodeToStream(&FStream);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::NoFrames);
  // The list is still empty here, yet the answer is NoStream: the stream is checked before the
  // frames.
  gif.EncodeToStream(nullptr);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::NoStream);
  EXPECT_EQ(Spy().StreamCalls, 0);
}

TEST_F(Encoder, OverflowSizingTheBufferRaisesAfterTheLibraryIsReleased) {
  ILBMP2GIF gif(nullptr);
  TMyGifAnimation frame;
  // The DIB measures 2000001064 bytes, and a fifth more makes 2400001277, above the signed limit
  // of 2147483647. The frame owns the block from AddFrame on, so the component frees it despite
  // the exception.
  frame.Dib = MakeDibBlock(EightBit(0, 2000000000u));  // fits 32 bits; with a fifth more it does not
  gif.AddFrame(frame);
  EXPECT_THROW(gif.EncodeToStream(&FStream), EIntOverflow);
  EXPECT_EQ(Spy().StreamCalls, 0);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::None);
  // The fixture checks that the library was released.
}

TEST_F(Encoder, ManyFramesShareOneBufferAndAnswerByIndex) {
  ILBMP2GIF gif(nullptr);
  for (int i = 0; i < 3; ++i) {
    TMyGifAnimation frame;
    // The sizes differ on purpose: the first DIB has 11064 bytes and the others 1114. A capacity
    // of 3 x 13277 shows that the first frame's room is multiplied by the count.
    frame.Dib = MakeDibBlock(EightBit(0, i == 0 ? 10000 : 50));
    frame.Left = static_cast<uint16_t>(10 * i);
    frame.Top = static_cast<uint16_t>(i);
    frame.FrameWidth = 20;
    frame.FrameHeight = 30;
    frame.Setting3 = static_cast<uint16_t>(100 + i);
    frame.Setting4 = i == 0 ? 5 : 0;
    gif.AddFrame(frame);
  }
  // The frames are asked for out of order, 2 and then 0, so the callback must go by the index it
  // is given and not by a counter of its own.
  Spy().Script = {{2, kGifRequestFrame}, {0, kGifRequestFrame}};
  gif.EncodeToStream(&FStream);
  const TSpyState& s = Spy();
  EXPECT_EQ(s.Capacity, 13277 * 3) << "room for each frame as large as the first";
  EXPECT_EQ(s.LastFrame, 2);
  EXPECT_EQ(s.Setting4, 5) << "the first frame's";
  ASSERT_EQ(s.Queries.size(), 2u);
  EXPECT_EQ(s.Queries[0].Left, 20);
  EXPECT_EQ(s.Queries[0].Top, 2);
  EXPECT_EQ(s.Queries[0].Setting3, 102);
  EXPECT_EQ(s.Queries[0].Dib, gif.Frame(2).Dib);
  EXPECT_EQ(s.Queries[1].Dib, gif.Frame(0).Dib);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::Written);
}

// Twenty times the first frame's 120001277 would be 2400025540 and overflow. The room is then
// added up frame by frame: 120001277 + 19 x 1337 = 120026680, which fits.
TEST_F(Encoder, ALongAnimationOfSmallFramesGetsRoomForEachFrame) {
  // A large first frame times twenty frames is past 32 bits; each frame's own size is not.
  ILBMP2GIF gif(nullptr);
  for (int i = 0; i < 20; ++i) {
    TMyGifAnimation frame;
    frame.Dib = MakeDibBlock(EightBit(0, i == 0 ? 100000000u : 50u));
    gif.AddFrame(frame);
  }
  gif.EncodeToStream(&FStream);
  EXPECT_EQ(Spy().Capacity, 120001277 + 19 * 1337) << "100001064 and a fifth, then 1114 and a fifth for each other";
  EXPECT_EQ(gif.Outcome(), TGifOutcome::Written);
}

// ---- the callback, through the library's own C call ----------------------------------------------

TEST_F(Encoder, CallbackAnswersProgressFramesAndComments) {
  NextDib(8, 0, 100);
  Spy().Script = {{0, 37}, {1, kGifRequestFrame}, {-1, kGifRequestFrame}, {0, kGifRequestFrameAndComment},
                  {0, kGifRequestFrame}};
  ILBMP2GIF gif(nullptr);
  std::vector<std::pair<TObject*, int32_t>> progress;
  gif.SetOnProgress([&](TObject* sender, int32_t p) { progress.emplace_back(sender, p); });
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "abc", true);
  const std::vector<TSpyQuery>& q = Spy().Queries;
  ASSERT_EQ(q.size(), 5u);

  EXPECT_EQ(q[0].Answer, 1);
  EXPECT_EQ(progress, (std::vector<std::pair<TObject*, int32_t>>{{&gif, 37}}));
  EXPECT_EQ(q[0].Dib, kSpyLong) << "a progress report writes nothing";

  // A refused index has to leave every output alone. The spy fills them with marker values before
  // each call, and finding those again proves nothing was written.
  for (int i : {1, 2}) {
    EXPECT_EQ(q[i].Answer, -100) << i;
    EXPECT_EQ(q[i].Dib, kSpyLong) << i;
    EXPECT_EQ(q[i].Left, kSpyWord) << i;
    EXPECT_EQ(q[i].ColorIndex, kSpyByte) << i;
  }

  EXPECT_EQ(q[3].Answer, 1);
  EXPECT_EQ(q[3].Comment, "abc\r\n");
  EXPECT_FALSE(q[3].CommentOverrun);
  // Handing out a comment moves this on by one, so the next comment request would look for entry
  // 1. Plain frame requests leave it where it is.
  EXPECT_EQ(gif.CommentIndex(), 1);

  const TSpyQuery& f = q[4];
  EXPECT_EQ(f.Answer, 1);
  EXPECT_EQ(f.Comment, "") << "only request -50 gets the comment";
  EXPECT_EQ(f.Dib, gif.Frame(0).Dib);
  EXPECT_EQ(f.Left, 0);
  EXPECT_EQ(f.Top, 0);
  EXPECT_EQ(f.Width, 100);
  EXPECT_EQ(f.Height, 100);
  EXPECT_EQ(f.Setting1, 1);
  EXPECT_EQ(f.OptionB, 1);
  EXPECT_EQ(f.UserInput, 0);
  EXPECT_EQ(f.LastColorIndex, 255);
  EXPECT_EQ(f.SortedTable, kSpyByte) << "not written for an 8-bit frame";
  EXPECT_EQ(f.Setting2, 4);
  EXPECT_EQ(f.OwnTable, 0);
  EXPECT_EQ(f.OptionA, 0);
  EXPECT_EQ(f.Setting3, 0);
  EXPECT_EQ(f.ColorIndex, 3);
}

TEST_F(Encoder, CallbackOnAFourBitFrame) {
  NextDib(4, 0, 100);
  Spy().Script = {{0, kGifRequestFrame}};
  ILBMP2GIF gif(nullptr);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 4, "", false);
  ASSERT_EQ(Spy().Queries.size(), 1u);
  // 15 is the highest index of 16 colours, just as 255 is for 8 bits. It is an index, not a count.
  EXPECT_EQ(Spy().Queries[0].LastColorIndex, 15);
  EXPECT_EQ(Spy().Queries[0].SortedTable, kSpyByte);
}

TEST_F(Encoder, CallbackOnATrueColourFrameWritesZeroInsteadOfTheHighestIndex) {
  ILBMP2GIF gif(nullptr);
  TDibFields f;
  f.BitCount = 24;
  TMyGifAnimation frame;
  frame.Dib = MakeDibBlock(f);
  gif.AddFrame(frame);
  std::vector<TSpyQuery> answers;
  uint32_t dib = 0;
  uint16_t w16[5];
  uint8_t b8[10];
  std::memset(b8, kSpyByte, sizeof b8);
  char comment[kGifCommentBufferSize];
  EXPECT_EQ(GifCallback(&dib, &w16[0], &w16[1], &w16[2], &w16[3], &b8[0], &b8[1], &b8[2], &b8[3], &b8[4], &b8[5],
                        &b8[6], &b8[7], &w16[4], &b8[8], comment, 0, kGifRequestFrame, &gif),
            1);
  EXPECT_EQ(b8[3], kSpyByte) << "no highest index for 24 bits";
  EXPECT_EQ(b8[4], 0);
}

TEST_F(Encoder, LongCommentsAreCutToTheBuffer) {
  struct TCase {
    std::string Comment;
    size_t Length;  // of the text that reaches the library
  };
  std::string accents;
  while (accents.size() < 5000) accents += "\xC3\xA9";  // a two-byte character
  // One byte of the buffer goes to the terminator. A comment of size - 3 plus the line end fills
  // the remaining size - 1 exactly. That limit is odd: after a single "x" whole two-byte
  // characters reach it, while accents alone would be split at it, so the text ends one byte
  // earlier.
  const TCase cases[] = {{std::string(5000, 'x'), kGifCommentBufferSize - 1},
                         {std::string(kGifCommentBufferSize - 3, 'y'), kGifCommentBufferSize - 1},
                         {"x" + accents, kGifCommentBufferSize - 1},
                         {accents, kGifCommentBufferSize - 2}};
  for (const TCase& c : cases) {
    NextDib(8, 0, 100);
    // SetUp clears the record once per test and not per round of this loop, so old queries would
    // upset the count of 1 below.
    Spy().Queries.clear();
    Spy().Script = {{0, kGifRequestFrameAndComment}};
    ILBMP2GIF gif(nullptr);
    gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, c.Comment, false);
    ASSERT_EQ(Spy().Queries.size(), 1u);
    const TSpyQuery& q = Spy().Queries[0];
    EXPECT_FALSE(q.CommentOverrun);
    EXPECT_EQ(q.Comment.size(), c.Length);
    EXPECT_EQ(q.Comment, (c.Comment + "\r\n").substr(0, c.Length)) << "a whole prefix, cut between characters";
  }
}

TEST_F(Encoder, AskingForACommentThatIsNotThereStopsTheLibrary) {
  NextDib(8, 0, 100);
  // There is one comment and two requests for one. The second reaches for entry 1 and raises
  // EListError inside the callback, which must catch it, because an exception may not travel
  // through the library's C frames.
  Spy().Script = {{0, kGifRequestFrameAndComment}, {0, kGifRequestFrameAndComment}};
  Spy().Code = kGifErrorCallback;  // what the library gives once an answer is negative
  ILBMP2GIF gif(nullptr);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "only one", false);
  ASSERT_EQ(Spy().Queries.size(), 2u);
  EXPECT_EQ(Spy().Queries[0].Answer, 1);
  EXPECT_EQ(Spy().Queries[1].Answer, kCallbackFailed) << "the list's error does not unwind through the library";
  // The failure kept by the callback wins over the library's negative code, so the text names the
  // real cause instead of a mere code.
  EXPECT_EQ(gif.Outcome(), TGifOutcome::CallbackFailed);
  EXPECT_EQ(gif.OutcomeText(), "answering the GIF library failed: List index out of bounds (1)");
  EXPECT_EQ(FStream.Size(), 0);
}

TEST_F(Encoder, ClearFramesFreesBlocksStillLocked) {
  ILBMP2GIF gif(nullptr);
  TMyGifAnimation frame;
  frame.Dib = MakeDibBlock(EightBit(4));
  // The extra lock stays in place on purpose: ClearFrames has to free the block whatever its lock
  // count is. The same frame variable is then reused, and the component keeps both blocks apart.
  GlobalLock(frame.Dib);
  gif.AddFrame(frame);
  frame.Dib = MakeDibBlock(EightBit(4));
  gif.AddFrame(frame);
  const int32_t blocks = LiveGlobalBlocks();
  gif.ClearFrames();
  EXPECT_EQ(gif.FrameCount(), 0);
  EXPECT_EQ(LiveGlobalBlocks(), blocks - 2);
}

TEST(TStringList, TextIsLinesEachEndedByCrLf) {
  struct TCase {
    const char* Text;
    int32_t Count;
    const char* Back;
  };
  // LF, CR and CRLF each end one line, and Text always writes CRLF back. An ending at the very end
  // adds no empty line, so "a\nb\rc\r\n" has 3 lines and not 4, while an empty text has none.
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
  // Indexes start at 0, so a list of one line already refuses 1. This is the error behind a
  // comment request that finds no comment left.
  EXPECT_THROW(list.Strings(1), EListError);
}

}  // namespace
