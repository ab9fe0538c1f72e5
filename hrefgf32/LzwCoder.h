// Inside the library: the GIF's LZW coding of one frame's pixels into its data sub-blocks, with
// variable-length codes of up to 12 bits, a clear code first and whenever the table is full.
// Runs of one value, most of what a frame holds, are matched against the table's strings of that
// value by their length, not pixel by pixel; the codes are the same either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TLzwCoder {
public:
  // minCodeSize: the bits of the frame's colour table; below 2 counts as 2. A coder serves any
  // number of frames of that size.
  explicit TLzwCoder(int minCodeSize);

  int MinCodeSize() const { return FMinCodeSize; }

  // Codes count pixels, each below 2^minCodeSize, and appends the frame's data (the minimum code
  // size byte, the sub-blocks and the empty block that ends them) to out. Every code, the end
  // code too, is as wide as a decoder reads it. Gives up, with false, once out would grow beyond
  // limit bytes: out never does, and is left as it was.
  bool Code(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out, size_t limit = SIZE_MAX);

private:
  void Reset();
  void Put(uint32_t code);
  void FlushBits(bool all);
  // Appends the sub-block of FBlock's bytes to out unless that takes it past FEndLimit.
  void PutBlock();
  // Writes the string `code`; the table learns it followed by `pixel`.
  void Learn(uint32_t code, uint32_t pixel);

  int FMinCodeSize;
  uint32_t FClearCode;
  uint32_t FEndCode;
  uint32_t FNext = 0;
  int FBits = 0;
  // The child of code c by pixel p at c * 2^minCodeSize + p, 0 for none (no child is code 0).
  // Kept small, as it is read for nearly every pixel.
  std::vector<uint16_t> FChildren;
  // For each value v, FRuns[v][k - 1] is the code of the string of k times v, as far as the table
  // holds such strings.
  std::vector<std::vector<uint16_t>> FRuns;
  uint64_t FBitBuffer = 0;
  int FBitCount = 0;
  std::vector<uint8_t>* FOut = nullptr;
  size_t FEndLimit = SIZE_MAX;  // the most out may hold before the empty block that ends the data
  bool FGaveUp = false;
  uint8_t FBlock[256];
  int FBlockUsed = 0;
};
