// A stand-in for the GIF library that records how the program calls it and answers as a test says.
// Built as "hrefgf32.dll" into a folder of its own, beside the one test program that loads it.
#pragma once

#include "hrefgf32.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Out values start as these, so a test sees which ones an answer left unwritten.
inline constexpr uint8_t kSpyByte = 0xAB;
inline constexpr uint16_t kSpyWord = 0xABAB;
inline constexpr uint32_t kSpyLong = 0xABABABAB;

struct TSpyQuery {
  int16_t Frame = 0;
  int16_t Request = 0;
  int16_t Answer = 0;
  uint32_t Dib = kSpyLong;
  uint16_t Left = kSpyWord, Top = kSpyWord, Width = kSpyWord, Height = kSpyWord;
  uint8_t Setting1 = kSpyByte, OptionB = kSpyByte, UserInput = kSpyByte, LastColorIndex = kSpyByte;
  uint8_t SortedTable = kSpyByte, Setting2 = kSpyByte, OwnTable = kSpyByte, OptionA = kSpyByte;
  uint16_t Setting3 = kSpyWord;
  uint8_t ColorIndex = kSpyByte;
  std::string Comment;         // up to the first NUL in the buffer
  bool CommentOverrun = false;  // a byte past the buffer was touched
};

struct TSpyState {
  // IDDBtoDIB
  int32_t DibCalls = 0;
  uint32_t DibBitmap = 0;
  uint32_t DibPalette = 0;
  int32_t DibBits = 0;
  uint32_t DibToReturn = 0;  // handed over on the next call, then forgotten

  // an_wtgifstreamdib
  int32_t StreamCalls = 0;
  uint32_t BufferHandle = 0;
  uint32_t BufferFlags = 0;
  size_t BufferSize = 0;
  int32_t Capacity = 0;
  int16_t LastFrame = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  uint16_t Background = 0;
  uint16_t Bits = 0;
  int32_t Comments = 0;
  int32_t Setting4 = 0;
  THrefGifCallback Callback = nullptr;
  void* User = nullptr;
  std::string Coder;
  int32_t Options = 0;

  std::vector<std::pair<int16_t, int16_t>> Script;  // callback calls to make: frame, request
  std::vector<TSpyQuery> Queries;                   // what each of them got
  std::vector<uint8_t> Output;                      // the "GIF" to write
  int16_t Code = kGifDone;
  int32_t ReportedSize = -1;  // the size to report; -1 reports the output's
};

extern "C" TSpyState* SpyState();
