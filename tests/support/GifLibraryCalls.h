// For the tests: the GIF library loaded as the program loads it, and its GIF stream called with a
// scripted callback into a buffer followed by guard bytes, what it wrote then read back by an
// independent decoder (GifReadBack.h). Shared by the tests of both entry points, on both systems.
#pragma once

#include "GifReadBack.h"
#include "Library.h"
#include "hrefgf32.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// "hrefgf32.dll" from the test program's own folder. On Linux the platform layer's LoadLibraryA
// looks only there; the system's on Windows would also look in the current folder and along PATH,
// so there the full path is built as gif/LoadDllProc builds it.
inline HMODULE LoadGifLibrary() {
#ifdef _WIN32
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"hrefgf32.dll";
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
#else
  return LoadLibraryA("hrefgf32.dll");
#endif
}

class TLibrary {
public:
  TLibrary() : FModule(LoadGifLibrary()) {
    // Through void*: the system's FARPROC takes no arguments, and a direct cast draws a warning.
    DibFromBitmap = reinterpret_cast<THrefDibFromBitmap>(reinterpret_cast<void*>(GetProcAddress(FModule, "IDDBtoDIB")));
    Stream = reinterpret_cast<THrefGifStream>(reinterpret_cast<void*>(GetProcAddress(FModule, "an_wtgifstreamdib")));
    // A test that calls a missing library fails with this, not with a crash.
    if (DibFromBitmap == nullptr || Stream == nullptr)
      throw std::runtime_error("hrefgf32.dll beside the test program did not load with both entry points");
  }
  ~TLibrary() { FreeLibrary(FModule); }
  THrefDibFromBitmap DibFromBitmap = nullptr;
  THrefGifStream Stream = nullptr;

private:
  HMODULE FModule;
};

inline TLibrary& Library() {
  static TLibrary library;
  return library;
}

// A pixel's colour as the colour tables hold it, 0x00RRGGBB, whatever is in its top byte.
inline uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }

struct TFrameAnswer {
  HGLOBAL Dib = 0;
  uint16_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint8_t Disposal = 0, Interlace = 0, UserInput = 0, ControlSize = 0, OwnTable = 0, Transparent = 0;
  uint8_t TransparentIndex = 0;
  uint8_t Sorted = 0;
  uint16_t Delay = 0;
  int LastColorIndex = -1;  // -1: leave the library's default
};

struct TScript {
  std::vector<TFrameAnswer> Frames;
  std::vector<std::string> Comments;
  size_t NextComment = 0;
  std::vector<std::pair<int, int>> Calls;  // frame, request
  int16_t FrameAnswer = 1;  // any other answer is given to every frame query
  size_t Announced = 0;     // frames the call announces; 0: those of the script. Queries past the
                            // script's frames then end the animation (kGifAnswerEnd)
  bool Throw = false;
  bool FillCommentBuffer = false;  // write the whole buffer, with no NUL
};

inline int16_t ScriptCallback(THrefGlobal* dib, uint16_t* left, uint16_t* top, uint16_t* width, uint16_t* height,
                       uint8_t* disposal, uint8_t* interlace, uint8_t* userInput, uint8_t* lastColorIndex,
                       uint8_t* sortedTable, uint8_t* controlSize, uint8_t* ownTable, uint8_t* transparent, uint16_t* delay,
                       uint8_t* transparentIndex, char* comment, int16_t frame, int16_t request, void* user) {
  auto* s = static_cast<TScript*>(user);
  s->Calls.emplace_back(frame, request);
  if (s->Throw) throw std::runtime_error("thrown in the callback");
  if (request >= 0) return 1;
  if (s->FrameAnswer != 1) return s->FrameAnswer;
  if (frame >= static_cast<int>(s->Frames.size()) && static_cast<size_t>(frame) < s->Announced) return kGifAnswerEnd;
  if (frame < 0 || frame >= static_cast<int>(s->Frames.size())) return -100;
  const TFrameAnswer& f = s->Frames[frame];
  *dib = f.Dib;
  *left = f.Left;
  *top = f.Top;
  *width = f.Width;
  *height = f.Height;
  *disposal = f.Disposal;
  *interlace = f.Interlace;
  *userInput = f.UserInput;
  if (f.LastColorIndex >= 0) *lastColorIndex = static_cast<uint8_t>(f.LastColorIndex);
  *sortedTable = f.Sorted;
  *controlSize = f.ControlSize;
  *ownTable = f.OwnTable;
  *transparent = f.Transparent;
  *delay = f.Delay;
  *transparentIndex = f.TransparentIndex;
  if (request == kGifRequestFrameAndComment) {
    if (s->FillCommentBuffer) {
      std::memset(comment, 'c', kGifCommentBufferSize);
    } else {
      const std::string& text = s->Comments.at(s->NextComment);
      std::memcpy(comment, text.c_str(), text.size() + 1);
    }
    ++s->NextComment;
  }
  return 1;
}

struct TCallArgs {
  int32_t ScreenWidth = 0;
  int32_t ScreenHeight = 0;
  uint16_t Background = 0;
  uint16_t Bits = 8;
  int32_t LoopCount = 0;
  int32_t Options = kGifOptionScreenTable;
  const char* Coder = "unilzw";
  int32_t Capacity = 1 << 20;
};

// The call's arguments for a screen of this size, the others at their defaults.
inline TCallArgs OnScreen(int32_t width, int32_t height) {
  TCallArgs a;
  a.ScreenWidth = width;
  a.ScreenHeight = height;
  return a;
}

struct TEncoded {
  int16_t Code = 0;
  int32_t Size = 0;
  std::vector<uint8_t> Bytes;
  bool GuardIntact = true;
};

// Calls the library with a buffer of exactly the capacity, followed by guard bytes it must not touch.
inline TEncoded Encode(TScript& script, const TCallArgs& a) {
  constexpr int kGuard = 256;
  std::vector<uint8_t> buffer(static_cast<size_t>(a.Capacity) + kGuard, 0xCD);
  TEncoded e;
  e.Size = a.Capacity;
  e.Code = Library().Stream(buffer.data(), &e.Size, static_cast<int16_t>(std::max(script.Frames.size(), script.Announced) - 1),
                            a.ScreenWidth,
                            a.ScreenHeight, a.Background, a.Bits, static_cast<int32_t>(script.Comments.size()),
                            a.LoopCount, ScriptCallback, &script, a.Coder, a.Options);
  for (int i = 0; i < kGuard; ++i) e.GuardIntact = e.GuardIntact && buffer[a.Capacity + i] == 0xCD;
  if (e.Code >= 0 && e.Size >= 0 && e.Size <= a.Capacity) e.Bytes.assign(buffer.begin(), buffer.begin() + e.Size);
  return e;
}

// The call and the GIF it wrote as the independent decoder reads it: Gif.Ok only when the call gave
// kGifDone and the decoder read every byte as a GIF.
struct TRoundTrip {
  TEncoded Encoded;
  TDecodedGif Gif;
};

inline TRoundTrip EncodeAndDecode(TScript& script, const TCallArgs& a) {
  TRoundTrip r{Encode(script, a), {}};
  if (r.Encoded.Code == kGifDone)
    r.Gif = DecodeGif(r.Encoded.Bytes.data(), r.Encoded.Bytes.size());
  else
    r.Gif.Error = "the library answered " + std::to_string(r.Encoded.Code);
  return r;
}
