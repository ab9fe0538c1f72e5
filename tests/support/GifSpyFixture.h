// For the tests of the snapshot unit that run beside the recording stand-in of the GIF library
// (built into the same folder, so "hrefgf32.dll" is the stand-in): its record, hand-made DIBs, and
// fixtures that fail a test which leaves memory, palettes, device contexts or the library behind.
#pragma once

#include "DibBlocks.h"
#include "Diagnostics.h"
#include "Dialogs.h"
#include "GifLibrarySpy.h"
#include "ILGifBmp.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

// The stand-in stays loaded for the whole program, so its record lives on between calls; every
// load the unit makes comes on top of this one.
inline TSpyState& Spy() {
  static const HMODULE module = LoadLibraryA("hrefgf32.dll");
  static auto* state = reinterpret_cast<TSpyState* (*)()>(GetProcAddress(module, "SpyState"))();
  return *state;
}

// An 8-bit DIB of 100 x 100 with a grey table (at most 256 entries really there).
inline TDibFields EightBit(uint32_t clrUsed = 0, uint32_t sizeImage = 0) {
  TDibFields f;
  f.Width = 100;
  f.Height = 100;
  f.BitCount = 8;
  f.ClrUsed = clrUsed;
  f.SizeImage = sizeImage;
  const uint32_t entries = clrUsed != 0 && clrUsed < 256 ? clrUsed : 256;
  for (uint32_t i = 0; i < entries; ++i) f.Table.push_back(Quad(i * 0x010101));
  return f;
}

// Counts of what lives in the platform layer, taken before and compared after. Messages shown
// during a test are kept in FMessages instead.
class Resources : public testing::Test {
protected:
  void SetUp() override {
    Spy() = TSpyState{};
    FBlocks = LiveGlobalBlocks();
    FObjects = LiveGdiObjects();
    FContexts = OpenDeviceContexts();
    FModules = LoadedModules();
    FOldHandler = SetShowMessageHandler([this](const std::string& text) { FMessages.push_back(text); });
  }
  void TearDown() override {
    SetShowMessageHandler(FOldHandler);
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

// The encoder component against the stand-in: a 100 x 100 bitmap, a stream, and the stand-in
// set to answer with a seven-byte "GIF".
class Encoder : public Resources {
protected:
  void SetUp() override {
    FBitmap.Assign(QImage(100, 100, QImage::Format_RGB32));
    FBitmap.Handle();  // lives as long as the fixture: counted before the test
    Resources::SetUp();
    Spy().Output = {'G', 'I', 'F', '8', '9', 'a', ';'};
  }
  // The next IDDBtoDIB gives a DIB of the given depth, 100 x 100, whose colour 3 is black.
  void NextDib(uint16_t bits, uint32_t clrUsed = 0, uint32_t sizeImage = 10000) {
    TDibFields f = EightBit(clrUsed, sizeImage);
    f.BitCount = bits;
    f.Table.resize(bits == 4 ? 16 : f.Table.size());
    for (RGBQUAD& q : f.Table) q = Quad(0x808080);
    f.Table[3] = Quad(0);
    f.Spare = sizeImage;
    Spy().DibToReturn = MakeDibBlock(f);
  }
  TBitmap FBitmap;
  TMemoryStream FStream;
};
