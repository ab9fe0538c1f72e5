// The Windows backend puts a picture on the clipboard as CF_DIB and as "PNG", and each, read back
// as another program reads it and decoded on its own (the PNG by the imaging component), is the
// picture pixel for pixel, at odd widths (padded DIB rows) and every colour. A copy replaces what
// the clipboard held; a clipboard held by another program, an empty picture or one too large for
// a DIB is refused with the reason and the clipboard left as it was; a clipboard held only for a
// moment is waited for. Any thread may copy, COM started on it or not.
#include "Backend.h"
#include "ClipboardPictures.h"
#include "FigureImage.h"
#include "Win32Clipboard.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace {

// A picture of every sort of colour: each channel's bytes vary on their own.
TBitmapPixels Colourful(int32_t width, int32_t height) {
  TBitmapPixels picture = NewBitmapPixels(width, height);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      BitmapPixelsRow(picture, y)[x] = seed >> 8;  // the top byte 0, as in the window's pictures
    }
  return picture;
}

// The clipboard holding only a text, as another program left it.
void PutText(const wchar_t* text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(block), text, bytes);
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

bool HasText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }

class ClipboardTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override { CoUninitialize(); }

  // The clipboard read back; both pictures decoded, each compared with the picture.
  void ExpectPicture(const TBitmapPixels& picture) {
    TClipboardPictures found;
    ASSERT_EQ(ReadClipboardPictures(found), "");
    ASSERT_TRUE(found.HasDib) << "CF_DIB";
    ASSERT_TRUE(found.HasPng) << "PNG";
    TBitmapPixels dib, png;
    ASSERT_EQ(DecodeDib(found.Dib, dib), "");
    ASSERT_EQ(DecodePng(found.Png, png), "");
    EXPECT_TRUE(SamePicture(dib, picture)) << "the DIB, " << BitmapPixelsWidth(dib) << "x" << BitmapPixelsHeight(dib);
    EXPECT_TRUE(SamePicture(png, picture)) << "the PNG, " << BitmapPixelsWidth(png) << "x" << BitmapPixelsHeight(png);
    EXPECT_EQ(std::string(found.Png.begin(), found.Png.begin() + 8), "\x89PNG\r\n\x1a\n") << "a PNG's signature";
  }
};

TEST_F(ClipboardTest, BothFormatsHoldThePicturePixelForPixel) {
  const struct {
    const char* Name;
    TBitmapPixels Picture;
  } cases[] = {
      {"one pixel", Colourful(1, 1)},
      {"odd widths, rows padded", Colourful(7, 5)},
      {"a row", Colourful(301, 1)},
      {"a column", Colourful(1, 77)},
      {"every colour", Colourful(256, 256)},
      {"the figure", FigurePicture()},
      {"the figure at 1.5", [] {
         TFigureImage figure(605, 605, 1.5);
         figure.Engine().NextMode();
         for (int i = 0; i < 4; ++i) figure.DrawFrame();
         return figure.Picture();
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PutText(L"before");
    EXPECT_EQ(Backend().CopyToClipboard(c.Picture), "");
    EXPECT_FALSE(HasText()) << "the copy replaces what was there";
    ExpectPicture(c.Picture);
  }
}

// The picture's last copy is the one there; the first goes.
TEST_F(ClipboardTest, ACopyReplacesTheLastOne) {
  const TBitmapPixels first = Colourful(20, 10), second = Colourful(10, 20);
  ASSERT_EQ(Backend().CopyToClipboard(first), "");
  ASSERT_EQ(Backend().CopyToClipboard(second), "");
  ExpectPicture(second);
}

// Nothing to copy, or a side beyond a DIB's: the reason, and the clipboard as it was.
TEST_F(ClipboardTest, PicturesItCannotHoldAreRefusedWithTheReason) {
  const struct {
    const char* Name;
    TBitmapPixels Picture;
    const char* Reason;
  } cases[] = {
      {"empty", TBitmapPixels{}, "there is no picture to copy"},
      {"too wide", NewBitmapPixels(32768, 1), "the picture is too large for the clipboard"},
      {"too high", NewBitmapPixels(1, 32768), "the picture is too large for the clipboard"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PutText(L"kept");
    EXPECT_EQ(Backend().CopyToClipboard(c.Picture), c.Reason);
    EXPECT_TRUE(HasText());
  }
}

// The clipboard opened by another thread (as by another program) and held: refused after a
// short wait, the clipboard untouched; held for a moment only: the copy waits for it.
TEST_F(ClipboardTest, AClipboardHeldByAnotherIsWaitedForAMomentThenRefused) {
  const TBitmapPixels picture = Colourful(9, 9);
  for (const int holdMs : {2000, 60}) {
    SCOPED_TRACE(testing::Message() << "held for " << holdMs << " ms");
    PutText(L"held");
    std::atomic<bool> holding{false};
    std::thread holder([&] {
      if (!OpenClipboard(nullptr)) return;
      holding = true;
      Sleep(holdMs);
      CloseClipboard();
    });
    while (!holding) Sleep(1);
    const auto start = std::chrono::steady_clock::now();
    const std::string answer = Backend().CopyToClipboard(picture);
    const auto waited = std::chrono::steady_clock::now() - start;
    holder.join();
    if (holdMs > 1000) {
      EXPECT_EQ(answer, "the clipboard is in use by another program");
      EXPECT_LT(waited, std::chrono::milliseconds(holdMs)) << "not waited for the holder";
      EXPECT_TRUE(HasText()) << "left as it was";
    } else {
      EXPECT_EQ(answer, "");
      ExpectPicture(picture);
    }
  }
}

// From a thread of its own that never started COM, as a worker would.
TEST_F(ClipboardTest, ACopyFromAThreadWithoutCom) {
  const TBitmapPixels picture = Colourful(33, 17);
  std::string answer = "not run";
  std::thread copier([&] { answer = CopyPictureToClipboard(picture); });
  copier.join();
  EXPECT_EQ(answer, "");
  ExpectPicture(picture);
}

// The DIB's header: 24 bits, rows from the bottom up, each padded to four bytes.
TEST(PackedDib, TheHeaderAndPaddedRows) {
  const TBitmapPixels picture = Colourful(5, 3);
  const std::vector<uint8_t> dib = PackedDib(picture);
  BITMAPINFOHEADER header{};
  ASSERT_GE(dib.size(), sizeof header);
  std::memcpy(&header, dib.data(), sizeof header);
  EXPECT_EQ(header.biSize, sizeof header);
  EXPECT_EQ(header.biWidth, 5);
  EXPECT_EQ(header.biHeight, 3) << "bottom-up";
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(header.biSizeImage, 16u * 3);
  ASSERT_EQ(dib.size(), sizeof header + 16 * 3);
  const uint8_t* bottomRow = dib.data() + sizeof header;
  const uint32_t pixel = BitmapPixelsRow(picture, 2)[0];
  EXPECT_EQ(bottomRow[0], pixel & 0xFF) << "blue first";
  EXPECT_EQ(bottomRow[2], (pixel >> 16) & 0xFF) << "red last";
}

}  // namespace
