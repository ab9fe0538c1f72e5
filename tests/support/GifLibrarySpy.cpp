/*
 * Each library call stores its arguments in one record shared by the whole process, which a test
 * gets through SpyState, fills in beforehand and reads afterwards. The streaming call first plays
 * the scripted frame and request pairs through the callback, then gives the chosen code, and
 * writes the chosen output unless that code is negative or the buffer is too small.
 */
#include "GifLibrarySpy.h"

#include "Memory.h"

#include <cstring>

extern "C" __attribute__((visibility("default"))) TSpyState* SpyState() {
  static TSpyState state;
  return &state;
}

uint32_t IDDBtoDIB(uint32_t bitmap, uint32_t palette, int32_t bits) {
  TSpyState& s = *SpyState();
  ++s.DibCalls;
  s.DibBitmap = bitmap;
  s.DibPalette = palette;
  s.DibBits = bits;
  const uint32_t dib = s.DibToReturn;
  // Cleared so that one DIB is not handed out twice: a second call gives 0 unless the test sets
  // another.
  s.DibToReturn = 0;
  return dib;
}

namespace {

constexpr int kGuard = 16;

TSpyQuery Ask(TSpyState& s, int16_t frame, int16_t request) {
  TSpyQuery q;
  q.Frame = frame;
  q.Request = request;
  char comment[kGifCommentBufferSize + kGuard];
  std::memset(comment, 0, kGifCommentBufferSize);
  // The 16 bytes past the buffer hold 0x5A, and any that differ after the callback set
  // CommentOverrun.
  std::memset(comment + kGifCommentBufferSize, 0x5A, kGuard);
  q.Answer = s.Callback(&q.Dib, &q.Left, &q.Top, &q.Width, &q.Height, &q.Setting1, &q.OptionB, &q.UserInput,
                        &q.LastColorIndex, &q.SortedTable, &q.Setting2, &q.OwnTable, &q.OptionA, &q.Setting3,
                        &q.ColorIndex, comment, frame, request, s.User);
  q.Comment.assign(comment, strnlen(comment, kGifCommentBufferSize));
  for (int i = 0; i < kGuard; ++i) q.CommentOverrun = q.CommentOverrun || comment[kGifCommentBufferSize + i] != 0x5A;
  return q;
}

}  // namespace

int16_t an_wtgifstreamdib(void* buffer, int32_t* size, int16_t lastFrame, int32_t width, int32_t height,
                          uint16_t background, uint16_t bits, int32_t comments, int32_t loopCount,
                          THrefGifCallback callback, void* user, const char* coder, int32_t options) {
  TSpyState& s = *SpyState();
  ++s.StreamCalls;
  s.BufferHandle = GlobalHandle(buffer);
  s.BufferFlags = GlobalFlags(s.BufferHandle);
  s.BufferSize = GlobalSize(s.BufferHandle);
  s.Capacity = *size;
  s.LastFrame = lastFrame;
  s.Width = width;
  s.Height = height;
  s.Background = background;
  s.Bits = bits;
  s.Comments = comments;
  s.Setting4 = loopCount;
  s.Callback = callback;
  s.User = user;
  s.Coder = coder != nullptr ? coder : "";
  s.Options = options;
  // Runs before the code is looked at, so the queries are recorded even when the call then reports
  // an error.
  for (const auto& [frame, request] : s.Script) s.Queries.push_back(Ask(s, frame, request));
  if (s.Code < 0) return s.Code;
  if (s.Output.size() > static_cast<size_t>(*size)) return kGifErrorCapacity;
  if (!s.Output.empty()) std::memcpy(buffer, s.Output.data(), s.Output.size());
  *size = s.ReportedSize >= 0 ? s.ReportedSize : static_cast<int32_t>(s.Output.size());
  return s.Code;
}
