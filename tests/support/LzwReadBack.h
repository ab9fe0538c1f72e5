// The tests' strict reader of an LZW coder's data, which takes each code at the width a decoder
// reads it and never a bit past the last sub-block, and the noise frames both coders' tests code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// What the strict reader found in one frame's data.
struct TReadData {
  bool Ok = false;
  std::string Error;
  std::vector<uint8_t> Pixels;
  int Clears = 0;          // clear codes after the first
  int EndCodeBits = 0;     // the width the end code was read at
  uint32_t TableSize = 0;  // the next free entry when the end code was read
  size_t PaddingBits = 0;  // the zero bits after the end code
  int Duplicates = 0;      // table entries for a string the table held already (when counted)
};

// Reads the data as a decoder does: the table grows by one entry a code (but the first after a
// clear) and the code width by one bit when the next free entry reaches a power of two, up to 12.
// Refuses anything past the sub-blocks, a code outside the table, and padding that is not zero.
inline TReadData ReadStrictly(const std::vector<uint8_t>& coded, int minCodeSize, bool countDuplicates = false) {
  TReadData r;
  const auto fail = [&r](const std::string& why) {
    r.Error = why;
    return r;
  };
  if (coded.size() < 2 || coded[0] != minCodeSize) return fail("no minimum code size byte");
  std::vector<uint8_t> data;
  size_t at = 1;
  for (;;) {
    if (at >= coded.size()) return fail("no empty block at the end");
    const size_t length = coded[at];
    if (length == 0) break;
    if (at + 1 + length > coded.size()) return fail("a sub-block past the end");
    data.insert(data.end(), coded.begin() + static_cast<ptrdiff_t>(at + 1),
                coded.begin() + static_cast<ptrdiff_t>(at + 1 + length));
    at += 1 + length;
  }
  if (at + 1 != coded.size()) return fail("bytes after the empty block");

  const uint32_t clear = 1u << minCodeSize;
  const uint32_t end = clear + 1;
  std::vector<std::vector<uint8_t>> table(4096);
  for (uint32_t c = 0; c < clear; ++c) table[c] = {static_cast<uint8_t>(c)};
  uint32_t next = end + 1;
  int bits = minCodeSize + 1;
  int previous = -1;  // none since the last clear
  size_t bit = 0;
  const size_t dataBits = data.size() * 8;
  bool first = true;
  std::set<std::string> strings;  // the table's entries since the last clear
  for (;;) {
    if (bit + static_cast<size_t>(bits) > dataBits) return fail("a code past the last sub-block");
    uint32_t code = 0;
    for (int i = 0; i < bits; ++i, ++bit) code |= static_cast<uint32_t>((data[bit / 8] >> (bit % 8)) & 1) << i;
    if (first && code != clear) return fail("no clear code first");
    first = false;
    if (code == clear) {
      if (bit > static_cast<size_t>(minCodeSize + 1)) ++r.Clears;
      next = end + 1;
      bits = minCodeSize + 1;
      previous = -1;
      strings.clear();
      continue;
    }
    if (code == end) {
      r.EndCodeBits = bits;
      r.TableSize = next;
      r.PaddingBits = dataBits - bit;
      break;
    }
    std::vector<uint8_t> string;
    if (code < next && !table[code].empty()) {
      string = table[code];
    } else if (code == next && previous >= 0) {
      string = table[static_cast<size_t>(previous)];
      string.push_back(string[0]);
    } else {
      return fail("code " + std::to_string(code) + " outside the table");
    }
    if (previous >= 0 && next < 4096) {
      table[next] = table[static_cast<size_t>(previous)];
      table[next].push_back(string[0]);
      if (countDuplicates && !strings.emplace(table[next].begin(), table[next].end()).second) ++r.Duplicates;
      ++next;
      if (next == (1u << bits) && bits < 12) ++bits;
    }
    r.Pixels.insert(r.Pixels.end(), string.begin(), string.end());
    previous = static_cast<int>(code);
  }
  if (dataBits - bit >= 8) return fail("a whole byte after the end code");
  for (; bit < dataBits; ++bit)
    if ((data[bit / 8] >> (bit % 8)) & 1) return fail("padding that is not zero");
  r.Ok = true;
  return r;
}

inline std::vector<uint8_t> Noise(size_t count, int minCodeSize, uint32_t seed) {
  std::vector<uint8_t> pixels(count);
  uint32_t state = seed;
  for (uint8_t& p : pixels) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    p = static_cast<uint8_t>(state & ((1u << minCodeSize) - 1));
  }
  return pixels;
}
