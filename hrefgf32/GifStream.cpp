// an_wtgifstreamdib: the boundary of the GIF writer. The call's arguments are checked here, and
// every failure inside, thrown as a code or as anything else, becomes the negative code it gives
// back; no exception leaves, and the size says 0 until the GIF is whole.
#include "GifSink.h"
#include "GifWriter.h"
#include "hrefgf32.h"

#include <cstring>
#include <new>

namespace hrefgf {
namespace {

int16_t Encode(void* buffer, int32_t* size, TCall call, const char* coder) {
  if (size == nullptr) return kGifErrorArgument;
  const int32_t capacity = *size;
  *size = 0;  // until the GIF is whole
  if (buffer == nullptr || capacity < 0 || call.LastFrame < 0 || call.ScreenWidth < 1 ||
      call.ScreenWidth > 65535 || call.ScreenHeight < 1 || call.ScreenHeight > 65535 || call.BitsPerPixel < 1 ||
      call.BitsPerPixel > 8 || call.Comments < 0 || call.LoopCount < 0 || call.LoopCount > 65535 ||
      call.Callback == nullptr || (call.Options & ~(kGifOptionScreenTable | kGifOptionSameLook)) != 0)
    return kGifErrorArgument;
  if (coder == nullptr) return kGifErrorCoder;
  if (std::strcmp(coder, kGifCoderOptimizing) == 0) {
    call.Optimize = true;
  } else if (std::strcmp(coder, kGifCoderGreedy) != 0) {
    return kGifErrorCoder;
  }
  TSink sink(static_cast<uint8_t*>(buffer), capacity);
  TGifStreamWriter writer(call, sink, DefaultCodingHelpers());
  writer.Run();
  *size = sink.Used();
  return kGifDone;
}

}  // namespace
}  // namespace hrefgf

int16_t an_wtgifstreamdib(
    void* buffer, int32_t* size, int16_t lastFrame, int32_t screenWidth, int32_t screenHeight, uint16_t background,
    uint16_t bitsPerPixel, int32_t comments, int32_t loopCount, THrefGifCallback callback, void* user,
    const char* coder, int32_t options) {
  const hrefgf::TCall call{lastFrame, screenWidth, screenHeight, background, bitsPerPixel,
                   comments,  loopCount,   callback,     user,       options,     false};
  try {
    return hrefgf::Encode(buffer, size, call, coder);
  } catch (const hrefgf::TGifFailure& failure) {
    return failure.Code;
  } catch (const std::bad_alloc&) {
    return kGifErrorMemory;
  } catch (...) {  // an exception out of the callback ends here as well
    return kGifErrorInternal;
  }
}
