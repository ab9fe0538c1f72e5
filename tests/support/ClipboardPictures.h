// For the Windows tests of pictures on the clipboard: what the clipboard holds, read as a program
// that pastes reads it (CF_DIB and the registered format "PNG"), and each decoded on its own: the
// DIB by its header, the PNG by the imaging component's decoder. Pixels come out 0x00RRGGBB.
#pragma once

#include "BitmapPixels.h"

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct TClipboardPictures {
  bool HasDib = false;
  bool HasPng = false;
  std::vector<uint8_t> Dib;
  std::vector<uint8_t> Png;
};

// The bytes of CF_DIB and "PNG" on the clipboard, where it has them; "" or why it could not be read.
inline std::string ReadClipboardPictures(TClipboardPictures& found) {
  found = {};
  bool open = false;
  for (int attempt = 0; attempt < 50 && !open; ++attempt) {
    if (attempt > 0) Sleep(10);
    open = OpenClipboard(nullptr) != FALSE;
  }
  if (!open) return "the clipboard could not be opened";
  const auto take = [](UINT format, std::vector<uint8_t>& bytes) {
    const HANDLE block = GetClipboardData(format);
    if (block == nullptr) return false;
    const void* at = GlobalLock(block);
    if (at == nullptr) return false;
    bytes.assign(static_cast<const uint8_t*>(at), static_cast<const uint8_t*>(at) + GlobalSize(block));
    GlobalUnlock(block);
    return true;
  };
  found.HasDib = take(CF_DIB, found.Dib);
  found.HasPng = take(RegisterClipboardFormatW(L"PNG"), found.Png);
  CloseClipboard();
  return "";
}

// A packed DIB (header, maybe bit-field masks, rows) of 24 or 32 bits a pixel, rows either way
// round, as pixels; "" or why not.
inline std::string DecodeDib(const std::vector<uint8_t>& dib, TBitmapPixels& pixels) {
  BITMAPINFOHEADER header{};
  if (dib.size() < sizeof header) return "shorter than a DIB's header";
  std::memcpy(&header, dib.data(), sizeof header);
  if (header.biSize < sizeof header || header.biPlanes != 1) return "not a DIB's header";
  if (header.biBitCount != 24 && header.biBitCount != 32) return "a DIB of " + std::to_string(header.biBitCount) + " bits";
  if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS) return "a compressed DIB";
  const int32_t width = header.biWidth;
  const int32_t height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  if (width < 1 || height < 1) return "a DIB without pixels";
  size_t rowsAt = header.biSize;
  if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof header) rowsAt += 12;
  const size_t bytesPerPixel = header.biBitCount / 8;
  const size_t stride = (static_cast<size_t>(width) * bytesPerPixel + 3) / 4 * 4;
  if (dib.size() < rowsAt + stride * static_cast<size_t>(height)) return "a DIB cut short";
  pixels = NewBitmapPixels(width, height);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = dib.data() + rowsAt + stride * static_cast<size_t>(header.biHeight < 0 ? y : height - 1 - y);
    uint32_t* to = BitmapPixelsRow(pixels, y);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = row + bytesPerPixel * static_cast<size_t>(x);
      to[x] = static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
  }
  return "";
}

// The PNG decoded by the imaging component into 32-bit pixels; "" or why not. COM must be started
// on the calling thread.
inline std::string DecodePng(const std::vector<uint8_t>& png, TBitmapPixels& pixels) {
  IWICImagingFactory* factory = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICBitmapSource* converted = nullptr;
  std::string failure;
  const auto failed = [&](HRESULT result, const char* what) {
    if (SUCCEEDED(result)) return false;
    char text[96];
    std::snprintf(text, sizeof text, "%s: 0x%08lX", what, static_cast<unsigned long>(result));
    failure = text;
    return true;
  };
  UINT width = 0, height = 0;
  if (!failed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                               reinterpret_cast<void**>(&factory)), "no imaging component") &&
      !failed(factory->CreateStream(&stream), "no stream") &&
      !failed(stream->InitializeFromMemory(const_cast<uint8_t*>(png.data()), static_cast<DWORD>(png.size())), "no memory stream") &&
      !failed(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder), "not an image") &&
      !failed(decoder->GetFrame(0, &frame), "no picture in it") &&
      !failed(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &converted), "not convertible") &&
      !failed(converted->GetSize(&width, &height), "no size")) {
    pixels = NewBitmapPixels(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (!failed(converted->CopyPixels(nullptr, width * 4, width * height * 4,
                                      reinterpret_cast<BYTE*>(pixels.Bits.data())), "not decoded"))
      for (uint32_t& p : pixels.Bits) p &= 0x00FFFFFFu;
  }
  for (IUnknown* held : {static_cast<IUnknown*>(converted), static_cast<IUnknown*>(frame),
                         static_cast<IUnknown*>(decoder), static_cast<IUnknown*>(stream), static_cast<IUnknown*>(factory)})
    if (held != nullptr) held->Release();
  return failure;
}

// Whether the two pictures have the same size and colours (the top byte of each pixel left out).
inline bool SamePicture(const TBitmapPixels& a, const TBitmapPixels& b) {
  if (BitmapPixelsWidth(a) != BitmapPixelsWidth(b) || BitmapPixelsHeight(a) != BitmapPixelsHeight(b)) return false;
  for (int32_t y = 0; y < BitmapPixelsHeight(a); ++y)
    for (int32_t x = 0; x < BitmapPixelsWidth(a); ++x)
      if (((BitmapPixelsRow(a, y)[x] ^ BitmapPixelsRow(b, y)[x]) & 0x00FFFFFFu) != 0) return false;
  return true;
}
