#include "LzwOptimizer.h"

#include "EightPixels.h"

#include <algorithm>

namespace {

constexpr uint32_t kMaxCodes = 4096;  // 12-bit codes
constexpr int kMostHorizons = 3;

}  // namespace

// Measured on the recorder's frames: each setting wins on some frames that the others lose.
const TLzwOptimizer::TSetting TLzwOptimizer::kSettings[] = {
    {4, 2, {16, 32, 64}},
    {4, 1, {8, 16, 32}},
    {2, 2, {32, 64, 0}},
};
const size_t TLzwOptimizer::kSettingCount = sizeof kSettings / sizeof kSettings[0];

TLzwOptimizer::TLzwOptimizer(int minCodeSize)
    : FMinCodeSize(std::clamp(minCodeSize, 2, 8)),
      FMask((1u << FMinCodeSize) - 1),
      FClearCode(1u << FMinCodeSize),
      FEndCode(FClearCode + 1),
      FChildren(static_cast<size_t>(kMaxCodes) << FMinCodeSize, 0),
      FRuns(size_t{1} << FMinCodeSize),
      FGreedy(minCodeSize) {
  // Room for every entry a table can make, so that learning a run never allocates.
  for (std::vector<uint16_t>& runs : FRuns) runs.reserve(kMaxCodes);
  FLog.reserve(1024);
}

void TLzwOptimizer::Reset() {
  std::fill(FChildren.begin(), FChildren.begin() + (static_cast<ptrdiff_t>(FNext) << FMinCodeSize), uint16_t{0});
  FNext = FEndCode + 1;
  for (size_t v = 0; v < FRuns.size(); ++v) FRuns[v].assign(1, static_cast<uint16_t>(v));
}

uint32_t TLzwOptimizer::Match(const uint8_t* p, size_t left, size_t& length, bool& oneValue) const {
  const uint32_t value = p[0] & FMask;
  const std::vector<uint16_t>& runs = FRuns[value];
  const size_t longest = runs.size();
  const size_t run = RunLength(p, std::min(left, longest + 1), value);
  oneValue = true;
  if (run > longest) {  // the run goes on past every string of its value
    length = longest;
    return runs[longest - 1];
  }
  uint32_t code = runs[run - 1];
  size_t i = run;
  while (i < left) {
    const uint32_t child = FChildren[(static_cast<size_t>(code) << FMinCodeSize) + (p[i] & FMask)];
    if (child == 0) break;
    code = child;
    ++i;
    oneValue = false;
  }
  length = i;
  return code;
}

uint32_t TLzwOptimizer::Prefix(const uint8_t* p, size_t length) const {
  const uint32_t value = p[0] & FMask;
  const size_t run = RunLength(p, length, value);
  uint32_t code = FRuns[value][run - 1];
  for (size_t i = run; i < length; ++i) code = FChildren[(static_cast<size_t>(code) << FMinCodeSize) + (p[i] & FMask)];
  return code;
}

void TLzwOptimizer::Add(uint32_t code, uint32_t pixel, bool logged) {
  const size_t at = (static_cast<size_t>(code) << FMinCodeSize) + pixel;
  if (FChildren[at] == 0) {
    FChildren[at] = static_cast<uint16_t>(FNext);
    std::vector<uint16_t>& runs = FRuns[pixel];
    const bool run = code == runs.back();
    if (run) runs.push_back(static_cast<uint16_t>(FNext));  // one longer run of pixel
    if (logged) FLog.push_back(static_cast<uint32_t>(at * 2 + (run ? 1 : 0)));
  }
  ++FNext;
}

void TLzwOptimizer::Undo(uint32_t next) {
  for (auto entry = FLog.rbegin(); entry != FLog.rend(); ++entry) {
    const size_t at = *entry / 2;
    FChildren[at] = 0;
    if ((*entry & 1) != 0) FRuns[at & FMask].pop_back();
  }
  FLog.clear();
  FNext = next;
}

bool TLzwOptimizer::Follow(const uint8_t* pixels, size_t count, size_t at, uint32_t code, size_t length,
                           const int* horizons, int horizonCount, const size_t* floor, size_t* reach) {
  const uint32_t next = FNext;
  bool kept = true;
  int codes = 0;
  for (int h = 0; h < horizonCount && kept; ++h) {
    while (codes < horizons[h] && at < count) {
      if (codes > 0) {
        bool oneValue = false;
        code = Match(pixels + at, count - at, length, oneValue);
      }
      at += length;
      if (at < count) Add(code, pixels[at] & FMask, true);
      ++codes;
    }
    reach[h] = at;
    if (floor != nullptr && at < floor[h]) kept = false;
  }
  Undo(next);
  return kept;
}

const std::vector<uint16_t>& TLzwOptimizer::Parse(const uint8_t* pixels, size_t count, const TSetting& setting) {
  FCodes.clear();
  Reset();  // the codes below FNext are all that any parse before left in the table
  size_t i = 0;
  while (i < count) {
    size_t length = 0;
    bool oneValue = false;
    uint32_t code = Match(pixels + i, count - i, length, oneValue);
    // Each code takes one table entry, whichever string it is: every choice reaches the table's
    // clearing after the same number of codes, and none is followed past it.
    const int room = static_cast<int>(kMaxCodes - 1 - FNext);
    if (length >= 2 && !oneValue && i + length < count && room > 0) {
      int horizons[kMostHorizons];
      int horizonCount = 0;
      for (int h = 0; h < kMostHorizons && setting.Horizons[h] > 0; ++h) {
        horizons[horizonCount] = std::min(setting.Horizons[h], room);
        if (horizonCount == 0 || horizons[horizonCount] > horizons[horizonCount - 1]) ++horizonCount;
      }
      size_t greedyReach[kMostHorizons];
      Follow(pixels, count, i, code, length, horizons, horizonCount, nullptr, greedyReach);
      size_t floor[kMostHorizons];
      for (int h = 0; h < horizonCount; ++h) floor[h] = greedyReach[h] + static_cast<size_t>(setting.Margin);
      size_t best = greedyReach[horizonCount - 1];
      const size_t shortest = length > static_cast<size_t>(setting.Shorter) ? length - setting.Shorter : 1;
      const size_t longest = length;
      for (size_t shorter = longest - 1; shorter >= shortest; --shorter) {
        const uint32_t prefix = Prefix(pixels + i, shorter);
        size_t reach[kMostHorizons];
        if (Follow(pixels, count, i, prefix, shorter, horizons, horizonCount, floor, reach) &&
            reach[horizonCount - 1] > best) {
          best = reach[horizonCount - 1];
          code = prefix;
          length = shorter;
        }
      }
    }
    FCodes.push_back(static_cast<uint16_t>(code));
    i += length;
    if (i < count) {
      Add(code, pixels[i] & FMask, false);
      if (FNext == kMaxCodes) Reset();
    }
  }
  return FCodes;
}

bool TLzwOptimizer::Pack(const std::vector<uint16_t>& codes, std::vector<uint8_t>& out, size_t limit) const {
  // Every code's width follows from how many came before it since the last clear: a table entry
  // a code, as in TLzwCoder.
  const size_t start = out.size();
  out.push_back(static_cast<uint8_t>(FMinCodeSize));
  uint8_t block[256];
  int used = 1;  // block[0] is the sub-block's length
  uint64_t buffer = 0;
  int bitCount = 0;
  const auto putBlock = [&] {
    block[0] = static_cast<uint8_t>(used - 1);
    out.insert(out.end(), block, block + used);
    used = 1;
  };
  const auto flush = [&](bool all) {
    while (bitCount >= 8 || (all && bitCount > 0)) {
      block[used++] = static_cast<uint8_t>(buffer);
      buffer >>= 8;
      bitCount = bitCount >= 8 ? bitCount - 8 : 0;
      if (used == 256) putBlock();
    }
    if (all && used > 1) putBlock();
  };
  int bits = FMinCodeSize + 1;
  uint32_t next = FEndCode + 1;
  const auto put = [&](uint32_t code) {
    buffer |= static_cast<uint64_t>(code) << bitCount;
    bitCount += bits;
    if (bitCount >= 32) flush(false);
  };
  put(FClearCode);
  for (size_t k = 0; k < codes.size(); ++k) {
    put(codes[k]);
    if (k + 1 == codes.size()) {
      // The decoder's entry after the last code may widen the end code, as in TLzwCoder.
      if (next == (1u << bits) && bits < 12) ++bits;
      break;
    }
    ++next;
    if (next > (1u << bits) && bits < 12) ++bits;
    if (next == kMaxCodes) {
      put(FClearCode);
      next = FEndCode + 1;
      bits = FMinCodeSize + 1;
    }
  }
  put(FEndCode);
  flush(true);
  out.push_back(0);
  if (out.size() - start > limit) {
    out.resize(start);
    return false;
  }
  return true;
}

bool TLzwOptimizer::Code(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out, size_t limit) {
  // The setting with the fewest codes makes the fewest bits: a code's width depends only on how
  // many came before it.
  FBest.clear();
  bool any = false;
  for (size_t s = 0; s < kSettingCount; ++s) {
    const std::vector<uint16_t>& codes = Parse(pixels, count, kSettings[s]);
    if (!any || codes.size() < FBest.size()) {
      FBest = codes;
      any = true;
    }
  }
  FGreedyData.clear();
  FGreedy.Code(pixels, count, FGreedyData);
  const size_t start = out.size();
  if (count > 0 && Pack(FBest, out, SIZE_MAX) && out.size() - start < FGreedyData.size()) {
    if (out.size() - start <= limit) return true;
    out.resize(start);
    return false;
  }
  out.resize(start);
  if (FGreedyData.size() > limit) return false;
  out.insert(out.end(), FGreedyData.begin(), FGreedyData.end());
  return true;
}
