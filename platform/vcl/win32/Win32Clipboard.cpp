#include "Win32Clipboard.h"

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace {

// A COM interface pointer released with its holder.
template <typename T>
class TComPtr {
public:
  TComPtr() = default;
  ~TComPtr() {
    if (FPointer != nullptr) FPointer->Release();
  }
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  T* operator->() const { return FPointer; }
  T* Get() const { return FPointer; }
  T** Put() { return &FPointer; }

private:
  T* FPointer = nullptr;
};

// COM on this thread for as long as the holder lives, where it was not started already.
class TComOnThread {
public:
  TComOnThread() : FResult(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~TComOnThread() {
    if (SUCCEEDED(FResult)) CoUninitialize();
  }
  TComOnThread(const TComOnThread&) = delete;
  TComOnThread& operator=(const TComOnThread&) = delete;
  // Started here, or before in either model.
  bool Ready() const { return SUCCEEDED(FResult) || FResult == RPC_E_CHANGED_MODE; }

private:
  HRESULT FResult;
};

std::string Failed(const char* what, HRESULT result) {
  char text[160];
  std::snprintf(text, sizeof text, "the imaging component could not %s (error 0x%08lX)", what,
                static_cast<unsigned long>(result));
  return text;
}

// The picture's rows as 24-bit blue, green, red, each row stride bytes from the last, the top row
// first or the bottom one.
void WriteRows(const TBitmapPixels& picture, uint8_t* to, size_t stride, bool bottomUp) {
  const int32_t width = BitmapPixelsWidth(picture), height = BitmapPixelsHeight(picture);
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* from = BitmapPixelsRow(picture, y);
    uint8_t* row = to + static_cast<size_t>(bottomUp ? height - 1 - y : y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      row[3 * x] = static_cast<uint8_t>(from[x]);
      row[3 * x + 1] = static_cast<uint8_t>(from[x] >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(from[x] >> 16);
    }
  }
}

// A memory block the clipboard can own, holding the bytes; null when there is no memory for it.
HGLOBAL NewGlobalCopy(const std::vector<uint8_t>& bytes) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (block == nullptr) return nullptr;
  void* at = GlobalLock(block);
  if (at == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(at, bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// The clipboard opened for a hidden message-only window made for it (a clipboard opened by no
// window may refuse what is put there), closed and the window gone with the holder. Another
// program holds the clipboard only for moments: it is asked again for a fifth of a second.
class TOpenClipboard {
public:
  TOpenClipboard() {
    FOwner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (FOwner == nullptr) return;
    for (int attempt = 0; attempt < 40 && !FOpen; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      FOpen = OpenClipboard(FOwner) != FALSE;
    }
  }
  ~TOpenClipboard() {
    if (FOpen) CloseClipboard();
    if (FOwner != nullptr) DestroyWindow(FOwner);
  }
  TOpenClipboard(const TOpenClipboard&) = delete;
  TOpenClipboard& operator=(const TOpenClipboard&) = delete;
  bool Open() const { return FOpen; }

private:
  HWND FOwner = nullptr;
  bool FOpen = false;
};

}  // namespace

std::vector<uint8_t> PackedDib(const TBitmapPixels& picture) {
  const int32_t width = BitmapPixelsWidth(picture), height = BitmapPixelsHeight(picture);
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  const size_t imageSize = stride * static_cast<size_t>(height);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // from the bottom row up
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(imageSize);
  header.biXPelsPerMeter = header.biYPelsPerMeter = 3780;  // 96 to the inch
  std::vector<uint8_t> dib(sizeof header + imageSize);
  std::memcpy(dib.data(), &header, sizeof header);
  WriteRows(picture, dib.data() + sizeof header, stride, true);
  return dib;
}

std::string EncodePng(const TBitmapPixels& picture, std::vector<uint8_t>& png) {
  png.clear();
  const auto width = static_cast<UINT>(BitmapPixelsWidth(picture)), height = static_cast<UINT>(BitmapPixelsHeight(picture));
  TComPtr<IWICImagingFactory> factory;
  HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Put()));
  if (FAILED(result)) return Failed("be started", result);
  TComPtr<IStream> stream;
  if (FAILED(result = CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()))) return Failed("be given memory", result);
  TComPtr<IWICBitmapEncoder> encoder;
  TComPtr<IWICBitmapFrameEncode> frame;
  TComPtr<IPropertyBag2> options;
  if (FAILED(result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Put())) ||
      FAILED(result = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
      FAILED(result = encoder->CreateNewFrame(frame.Put(), options.Put())) ||
      FAILED(result = frame->Initialize(options.Get())) || FAILED(result = frame->SetSize(width, height)))
    return Failed("start a PNG", result);
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(result = frame->SetPixelFormat(&format))) return Failed("take the picture's pixels", result);
  if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
    return "the imaging component's PNG encoder does not take 24-bit pictures";
  const size_t stride = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> rows(stride * height);
  WriteRows(picture, rows.data(), stride, false);
  if (FAILED(result = frame->WritePixels(height, static_cast<UINT>(stride), static_cast<UINT>(rows.size()), rows.data())) ||
      FAILED(result = frame->Commit()) || FAILED(result = encoder->Commit()))
    return Failed("write the PNG", result);
  STATSTG facts{};
  HGLOBAL block = nullptr;
  if (FAILED(result = stream->Stat(&facts, STATFLAG_NONAME)) || FAILED(result = GetHGlobalFromStream(stream.Get(), &block)))
    return Failed("hand over the PNG", result);
  const auto size = static_cast<size_t>(facts.cbSize.QuadPart);
  const void* bytes = GlobalLock(block);
  if (bytes == nullptr) return "the PNG's memory could not be read";
  png.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
  GlobalUnlock(block);
  return "";
}

std::string CopyPictureToClipboard(const TBitmapPixels& picture) {
  const int32_t width = BitmapPixelsWidth(picture), height = BitmapPixelsHeight(picture);
  if (BitmapPixelsNull(picture) || width < 1 || height < 1) return "there is no picture to copy";
  // Sides of up to 32767 pixels, as for a bitmap handle: the DIB's size stays within its header's.
  if (width > 32767 || height > 32767) return "the picture is too large for the clipboard";

  // Both made before the clipboard is opened, so no other program waits for the encoder.
  std::vector<uint8_t> png;
  {
    const TComOnThread com;
    if (!com.Ready()) return "the imaging component could not be started on this thread";
    if (std::string failure = EncodePng(picture, png); !failure.empty()) return failure;
  }
  const std::vector<uint8_t> dib = PackedDib(picture);
  const UINT pngFormat = RegisterClipboardFormatW(kPngClipboardFormat);
  if (pngFormat == 0) return "the clipboard has no format \"PNG\"";

  const TOpenClipboard clipboard;
  if (!clipboard.Open()) return "the clipboard is in use by another program";
  if (!EmptyClipboard()) return "the clipboard could not be emptied for the picture";
  for (const auto& [format, bytes] : {std::pair<UINT, const std::vector<uint8_t>*>{CF_DIB, &dib}, {pngFormat, &png}}) {
    const HGLOBAL block = NewGlobalCopy(*bytes);
    if (block == nullptr) return "there is not enough memory to put the picture on the clipboard";
    // The clipboard owns the block once it took it.
    if (SetClipboardData(format, block) == nullptr) {
      GlobalFree(block);
      return "the clipboard did not take the picture";
    }
  }
  return "";
}
