// For the tests: the GIFs the library writes, read back by a decoder that shares none of its code.
// On Linux that is giflib (GifDecode.h), the stricter check; on Windows and in the page, where
// there is no giflib, our own small reader (GifBytes.h), which the Linux tests hold against
// giflib. Either gives the same plain TDecodedGif.
#pragma once

#include "DecodedGif.h"
#include "GifBytes.h"

inline TDecodedGif DecodeWithOwnReader(const uint8_t* data, size_t size) { return DecodeGifBytes(data, size); }

#ifdef LINUX_GIF_READERS
#include "GifDecode.h"
#else
inline TDecodedGif DecodeGif(const uint8_t* data, size_t size) { return DecodeWithOwnReader(data, size); }
#endif
