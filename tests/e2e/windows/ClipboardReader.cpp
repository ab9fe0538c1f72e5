// A helper of the Windows end-to-end tests: another program on the desk that pastes a picture.
// It reads what the clipboard holds as CF_DIB and as the registered format "PNG", decodes each on
// its own (the DIB by its header, the PNG by the imaging component), and writes into the current
// folder what it found: clipboard-dib.bmp (the DIB behind a bitmap file's header, byte for byte)
// and clipboard.png (the PNG's bytes), for tools on the other side of Wine to compare.
//   ClipboardReader.exe
// Prints "CF_DIB WxH", "PNG WxH" and "the same pixels" (or what differs); the exit status is 1
// when a format is missing, cannot be decoded or the two differ.
#include "ClipboardPictures.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool WriteFile(const char* name, const std::vector<uint8_t>& head, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
                       std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// A bitmap file's header in front of a packed DIB: the rows start after the DIB's header and
// masks (24 or 32 bits a pixel: no colour table).
std::vector<uint8_t> BitmapFileHeader(const std::vector<uint8_t>& dib) {
  BITMAPINFOHEADER info{};
  std::memcpy(&info, dib.data(), sizeof info);
  const DWORD masks = info.biCompression == BI_BITFIELDS && info.biSize == sizeof info ? 12 : 0;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfSize = static_cast<DWORD>(sizeof file + dib.size());
  file.bfOffBits = static_cast<DWORD>(sizeof file + info.biSize + masks);
  std::vector<uint8_t> head(sizeof file);
  std::memcpy(head.data(), &file, sizeof file);
  return head;
}

}  // namespace

int main() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::puts("COM could not be started");
    return 1;
  }
  TClipboardPictures found;
  if (const std::string failure = ReadClipboardPictures(found); !failure.empty()) {
    std::puts(failure.c_str());
    return 1;
  }
  int status = 0;
  TBitmapPixels dib, png;
  if (!found.HasDib) {
    std::puts("no CF_DIB");
    status = 1;
  } else if (const std::string failure = DecodeDib(found.Dib, dib); !failure.empty()) {
    std::printf("CF_DIB: %s\n", failure.c_str());
    status = 1;
  } else {
    std::printf("CF_DIB %dx%d\n", BitmapPixelsWidth(dib), BitmapPixelsHeight(dib));
    if (!WriteFile("clipboard-dib.bmp", BitmapFileHeader(found.Dib), found.Dib)) status = 1;
  }
  if (!found.HasPng) {
    std::puts("no PNG");
    status = 1;
  } else if (const std::string failure = DecodePng(found.Png, png); !failure.empty()) {
    std::printf("PNG: %s\n", failure.c_str());
    status = 1;
  } else {
    std::printf("PNG %dx%d\n", BitmapPixelsWidth(png), BitmapPixelsHeight(png));
    if (!WriteFile("clipboard.png", {}, found.Png)) status = 1;
  }
  if (status == 0) {
    const bool same = SamePicture(dib, png);
    std::puts(same ? "the same pixels" : "the DIB and the PNG differ");
    if (!same) status = 1;
  }
  std::fflush(stdout);
  CoUninitialize();
  return status;
}
