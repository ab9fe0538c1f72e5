// The DIB holder ILTDib on hand-made DIBs: what it reads from a header (also one cut short by its
// block), the palettes it makes and takes, that it frees its block and palette, and its DIBs from
// bitmaps through the recording stand-in of the GIF library's IDDBtoDIB.
#include "GifSpyFixture.h"

#include "Errors.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Makes a GDI palette from a list of entries. The caller owns the handle: a test either deletes it
// or leaves it with a holder, which deletes the palette it holds when it is destroyed.
HPALETTE PaletteOf(const std::vector<PALETTEENTRY>& entries) {
  // LOGPALETTE already declares one palPalEntry, so the size is counted from that field's offset
  // and not from sizeof(LOGPALETTE). Four entries need 4 + 4 * 4 = 20 bytes.
  std::vector<unsigned char> block(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * entries.size());
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = kPaletteVersion;
  lp->palNumEntries = static_cast<uint16_t>(entries.size());
  std::memcpy(block.data() + offsetof(LOGPALETTE, palPalEntry), entries.data(),
              sizeof(PALETTEENTRY) * entries.size());
  return CreatePalette(lp);
}

std::vector<PALETTEENTRY> EntriesOf(HPALETTE palette) {
  // With a null buffer GetPaletteEntries returns the number of entries, which sizes the vector
  // before the second call fills it.
  std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
  GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
  return entries;
}

struct TMeasureCase {
  const char* Name;
  uint16_t Bits;
  uint32_t ClrUsed;
  uint32_t SizeImage;
  // The expected sizes build on one another: HeaderSize is 40 + 4 * ColorCount, and DibSize adds
  // SizeImage to that. With 200 colours and 10000 bytes of pixels this gives 40 + 800 = 840, then
  // 10840.
  int32_t ColorCount;
  int32_t HeaderSize;
  int32_t DibSize;
  uint32_t PaletteEntries;  // 0: no palette
};

class DibMeasures : public Resources, public testing::WithParamInterface<TMeasureCase> {};

// ColorCount is expected to be ClrUsed when that is set, and otherwise 2 to the power of the bit
// count up to 16 bits; 24 and 32 bits give 0. A palette is expected from 3 to 256 colours, so the
// 2 colours of one bit and the 65536 of sixteen bits both give none.
TEST_P(DibMeasures, SizesAndPaletteFollowTheHeader) {
  const TMeasureCase c = GetParam();
  TDibFields f;
  f.Width = 100;
  // A negative height marks a top-down DIB, and Height() must return it with its sign.
  f.Height = -7;
  f.BitCount = c.Bits;
  f.ClrUsed = c.ClrUsed;
  f.SizeImage = c.SizeImage;
  // The table stops at 256 entries even where the case counts 65536. The expected 262184-byte
  // header therefore comes from the count alone, not from the entries supplied.
  for (int32_t i = 0; i < c.ColorCount && i < 256; ++i) f.Table.push_back(Quad(0x102030 + i));
  ILTDib holder;
  holder.SetDib(MakeLockedDib(f));
  EXPECT_EQ(holder.BitCount(), c.Bits);
  EXPECT_EQ(holder.Width(), 100);
  EXPECT_EQ(holder.Height(), -7);
  EXPECT_EQ(holder.ColorCount(), c.ColorCount);
  EXPECT_EQ(holder.HeaderSize(), c.HeaderSize);
  EXPECT_EQ(holder.DibSize(), c.DibSize);
  const HPALETTE palette = holder.GetPalette();
  // A null palette is compared as 0 entries, so one column covers both "no palette" and the
  // expected length.
  EXPECT_EQ(palette == 0 ? 0u : GetPaletteEntries(palette, 0, 0, nullptr), c.PaletteEntries);
}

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

// ColorsForBits is stricter than ColorCount: 16 bits give 0 here but 65536 there, and 0 bits give
// 0 here while a header whose bit count reads as 0 counts 1 colour.
TEST_F(Resources, ColorsForBits) {
  for (uint16_t bits = 0; bits <= 40; ++bits) {
    const int32_t want = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    EXPECT_EQ(ILTDib::ColorsForBits(bits), want) << bits;
  }
  EXPECT_EQ(ILTDib::ColorsForBits(0xFFFF), 0);
}

TEST_F(Resources, OverflowsRaiseAndLeaveTheHolderAsItWas) {
  ILTDib holder;
  // 4 * 0x20000000 is 0x80000000, one more than the largest int32_t, so the header size overflows
  // even before the 40 bytes are added. The count itself still fits, which is why ColorCount
  // answers while the other three raise.
  holder.SetDib(MakeLockedDib(EightBit(0x20000000u)));  // 4 x entries no longer fits
  void* held = holder.Dib();
  EXPECT_EQ(holder.ColorCount(), 0x20000000);
  EXPECT_THROW(holder.HeaderSize(), EIntOverflow);
  EXPECT_THROW(holder.DibSize(), EIntOverflow);
  EXPECT_THROW(holder.GetPalette(), EIntOverflow);
  EXPECT_EQ(holder.Dib(), held);

  holder.SetDib(MakeLockedDib(EightBit(0x80000000u)));  // not even a 32-bit count
  EXPECT_THROW(holder.ColorCount(), EIntOverflow);
  EXPECT_EQ(holder.GetPalette(), 0u) << "read as a negative count: no palette";

  // 1064 + 0xFFFFFFF0 would wrap round to 1048, a believable but far too small size; hence the
  // exception. The header's own size does not involve the pixels and is still returned.
  holder.SetDib(MakeLockedDib(EightBit(0, 0xFFFFFFF0u)));  // the pixels' size pushes the whole past 32 bits
  EXPECT_EQ(holder.HeaderSize(), 1064);
  EXPECT_THROW(holder.DibSize(), EIntOverflow);
}

TEST_F(Resources, PaletteEntriesTakeTheTableInItsByteOrder) {
  TDibFields f = EightBit(3);
  // RGBQUAD lists blue, green, red, reserved, while PALETTEENTRY starts with red, so {10, 20, 30}
  // must come out as red 30, green 20, blue 10. The 9 in the last entry is there to show up in
  // peFlags if the fourth byte were copied along.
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
  // These colours are kept apart from the display's: entry 15 has red 0x4B (75), where the
  // display's last fixed colour has 255, so the two sources cannot be confused.
  for (int i = 0; i < 16; ++i) four.Table.push_back(Quad(0x050505 * i + 3));
  TDibFields eightWith16 = EightBit(16);
  // Both a 4-bit DIB and an 8-bit one with ClrUsed 16 go through the same checks, because the
  // number of colours decides here and not the bit depth.
  for (const TDibFields& f : {four, eightWith16}) {
    ILTDib holder;
    holder.SetDib(MakeLockedDib(f));
    const std::vector<PALETTEENTRY> entries = EntriesOf(holder.GetPalette());
    ASSERT_EQ(entries.size(), 16u);
    const HDC dc = GetDC(0);
    PALETTEENTRY system[16];
    // The fixed colours sit at the two ends of the 256-entry system palette. Entries 0 to 7 and
    // 248 to 255 make up the 16, so system[15] is entry 255.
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

TEST_F(Resources, PaletteIsMadeOnceAndKept) {
  ILTDib holder;
  holder.SetDib(MakeLockedDib(TDibFields{}));  // 1 x 1, 8 bits, but only 1 colour
  TDibFields one = EightBit(2);
  holder.SetDib(MakeLockedDib(one));
  // The missing palette is not remembered as an answer: once a DIB with enough colours is set, the
  // next GetPalette makes one.
  EXPECT_EQ(holder.GetPalette(), 0u) << "two colours: no palette";
  holder.SetDib(MakeLockedDib(EightBit(5)));
  const HPALETTE made = holder.GetPalette();
  EXPECT_NE(made, 0u) << "a read that made none tries again";
  EXPECT_EQ(holder.GetPalette(), made);
  // The palette belongs to the holder and not to the DIB. After this call the DIB has 9 colours
  // but GetPalette still returns the 5-entry palette, so code that swaps DIBs cannot rely on the
  // two matching.
  holder.SetDib(MakeLockedDib(EightBit(9)));
  EXPECT_EQ(holder.GetPalette(), made) << "a new DIB keeps the palette";
  EXPECT_EQ(GetPaletteEntries(made, 0, 0, nullptr), 5u);
}

TEST_F(Resources, SetPaletteWritesOnlyTheEntriesItHas) {
  TDibFields f = EightBit(0);
  // Marks the fourth byte of each table entry, so that the check for 0x77 below shows SetPalette
  // does not write the palette's peFlags (9) there.
  for (RGBQUAD& q : f.Table) q.rgbReserved = 0x77;
  ILTDib holder;
  holder.SetDib(MakeLockedDib(f));
  const HPALETTE four = PaletteOf({{1, 2, 3, 9}, {4, 5, 6, 9}, {7, 8, 9, 9}, {10, 11, 12, 9}});
  holder.SetPalette(four);
  EXPECT_EQ(holder.GetPalette(), four);
  // The colour table follows the 40-byte header at 4 bytes an entry: entry 3 starts at byte 12,
  // with its red at 12 + 2, and entry 4, the first one the palette lacks, starts at 16.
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
  // The holder must let go of the palette before the test deletes it, or its destructor would
  // delete the same handle again.
  holder.SetPalette(0);
  DeleteObject(other);
}

TEST_F(Resources, PaletteReadsNeverGoPastTheBlock) {
  TDibFields f = EightBit(0);
  // ClrUsed stays 0, so the header still means 256 colours. The palette gets all 256 entries, but
  // those whose table bytes lie beyond the block have no source to be read from.
  f.Table.resize(10);  // says 256 colours, holds 10
  ILTDib holder;
  holder.SetDib(MakeLockedDib(f));
  const HPALETTE made = holder.GetPalette();
  const std::vector<PALETTEENTRY> entries = EntriesOf(made);
  ASSERT_EQ(entries.size(), 256u);
  EXPECT_EQ(entries[9].peRed, 9);
  EXPECT_EQ(entries[200].peRed, 0) << "outside the block: left black";
  // Offers 256 entries to a table of 10. Entry 9, at byte 40 + 9 * 4 = 76, must change from 9 to
  // 1. The new palette's handle is not kept here, as the holder deletes it.
  holder.SetPalette(PaletteOf(std::vector<PALETTEENTRY>(256, PALETTEENTRY{1, 1, 1, 0})));
  EXPECT_EQ(static_cast<const uint8_t*>(holder.Dib())[40 + 9 * 4], 1);
  DeleteObject(made);  // SetPalette leaves the palette it replaces to whoever made it
}

// A block shorter than the 40-byte header: fields past its end read as zeros, never as whatever
// lies after the block in memory.
struct TShortHeaderCase {
  const char* Name;
  size_t BlockSize;
  int32_t Width;
  int32_t Height;
  int32_t BitCount;
  int32_t ColorCount;
  int32_t DibSize;
  uint32_t PaletteEntries;
};

class ShortHeaders : public Resources, public testing::WithParamInterface<TShortHeaderCase> {};

// Copies the first BlockSize bytes of one full header into a block of just that size, so each case
// cuts the same header at a different field. BlockSize must not exceed 40, the size of the source
// h.
TEST_P(ShortHeaders, ReadZerosPastTheBlock) {
  const TShortHeaderCase c = GetParam();
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 0x01020304;
  h.biHeight = -7;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biSizeImage = 700;
  h.biClrUsed = 3;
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

// biWidth starts at byte 4, biBitCount ends at 16 and biClrUsed at 36. Six bytes keep the low half
// of the width, 0x0304, and a bit count of 0, which gives 1 colour and 40 + 4 = 44 bytes. Sixteen
// bytes keep the 8 bits but lose ClrUsed, so 256 colours and 1064 bytes. From 36 bytes on, ClrUsed
// 3 and SizeImage 700 are both there: 40 + 12 + 700 = 752.
INSTANTIATE_TEST_SUITE_P(
    ILTDib, ShortHeaders,
    testing::Values(TShortHeaderCase{"OneByte", 1, 0, 0, 0, 1, 44, 0},
                    TShortHeaderCase{"HalfAWidth", 6, 0x0304, 0, 0, 1, 44, 0},
                    TShortHeaderCase{"UpToTheBitCount", 16, 0x01020304, -7, 8, 256, 1064, 256},
                    TShortHeaderCase{"UpToTheColourCount", 36, 0x01020304, -7, 8, 3, 752, 3},
                    TShortHeaderCase{"OneByteShort", 39, 0x01020304, -7, 8, 3, 752, 3}),
    [](const testing::TestParamInfo<TShortHeaderCase>& info) { return std::string(info.param.Name); });

// Counts are compared with those taken at the start, since the fixture may hold blocks and objects
// of its own. The inner scope ends the holder's life before the last two checks.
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
  QImage picture(6, 4, QImage::Format_RGB32);
  picture.fill(qRgb(2, 2, 2));
  TBitmap bitmap;
  bitmap.Assign(picture);
  const HGLOBAL made = MakeIndexedDib(6, 4, 8, {1, 2, 3}, std::vector<uint8_t>(24, 1));
  Spy().DibToReturn = made;
  ILTDib holder;
  holder.SetDib(MakeLockedDib(EightBit(4)));
  EXPECT_TRUE(holder.FromBitmap(&bitmap, 7));
  EXPECT_EQ(Spy().DibCalls, 1);
  EXPECT_EQ(Spy().DibBitmap, bitmap.Handle());
  EXPECT_EQ(Spy().DibPalette, 0u) << "the picture is true colour";
  EXPECT_EQ(Spy().DibBits, 7) << "bits go to the library unchanged";
  // GlobalHandle turns the locked pointer back into its handle, which shows that the holder took
  // over the library's block itself and not a copy. The holder now has to free it.
  EXPECT_EQ(GlobalHandle(holder.Dib()), made);
  EXPECT_EQ(GlobalFlags(made) & GMEM_LOCKCOUNT, 1u) << "adopted locked once";
  EXPECT_EQ(holder.Width(), 6);
}

// False means the library was not asked: neither a null bitmap nor one without a handle may reach
// it, and the DIB already held must survive.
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
  // True says only that the library was called, not that a DIB came back. The old DIB is gone by
  // then, so a caller has to test Dib() before using the result.
  EXPECT_TRUE(holder.FromBitmap(&bitmap, 8));
  EXPECT_EQ(holder.Dib(), nullptr);
}

}  // namespace
