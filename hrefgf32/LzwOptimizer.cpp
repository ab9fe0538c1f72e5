#include "LzwOptimizer.h"

#include "EightPixels.h"

#include <algorithm>

namespace hrefgf {

namespace {

constexpr int kMostHorizons = 3;
constexpr int kMostFollowed = 128;  // the longest horizon a setting may have
constexpr int kMostShorter = 32;    // the most pixels a setting may shorten a string by

}  // namespace

// Measured on the recorder's frames against the greedy parse: on 120 frames of both tetrahedra
// each of the first two alone makes the data 97.3 % to 97.4 % as long, the two together 97.1 %;
// strings only up to 4 pixels shorter with horizons of 16 to 64 codes and a margin of 2 made
// 97.9 %. On the 350 frames of the figure as it starts the third saves another 0.23 %, and on
// those with the diagonals and labels 0.08 %, for a fifth more time. Each setting wins on frames
// that the others lose.
const TLzwOptimizer::TSetting TLzwOptimizer::kSettings[] = {
    {16, 1, {2, 4, 8}},
    {16, 1, {2, 3, 4}},
    {8, 1, {3, 6, 12}},
};
const size_t TLzwOptimizer::kSettingCount = sizeof kSettings / sizeof kSettings[0];

TLzwOptimizer::TLzwOptimizer(int minCodeSize) : FTable(minCodeSize), FWriter(FTable.MinCodeSize()) {
  FTable.ReserveRuns();
  FReach.resize(kMostFollowed + 1);
  FKnown.resize(kKnownSlots);
}

void TLzwOptimizer::Reset() {
  FTable.Reset();
  FKeptNext = FTable.Next();
  std::fill(FKnown.begin(), FKnown.end(), TKnown{});
}

uint32_t TLzwOptimizer::Match(const uint8_t* pixels, size_t count, size_t at, size_t& length, bool& oneValue) {
  const uint8_t* p = pixels + at;
  const size_t left = count - at;
  const uint32_t value = p[0] & FTable.Mask();
  const std::vector<uint16_t>& runs = FTable.Runs(value);
  const size_t longest = runs.size();
  const size_t run = RunLength(p, std::min(left, longest + 1), value);
  if (run > longest) {  // the run goes on past every string of its value
    oneValue = true;
    length = longest;
    return runs[longest - 1];
  }
  uint32_t code = runs[run - 1];
  size_t i = run;
  // The table only grows until it is cleared: a string found here before is still there, and the
  // walk goes on from it instead of from the run.
  TKnown& known = FKnown[at % kKnownSlots];
  const auto key = static_cast<uint32_t>(at + 1);
  if (known.At == key && known.Length > i) {
    code = known.Code;
    i = known.Length;
  }
  // Only the part of the walk through entries that are not being followed may be kept.
  uint32_t keptCode = code;
  size_t keptLength = code < FKeptNext ? i : 0;
  while (i < left) {
    const uint32_t child = FTable.Child(code, p[i] & FTable.Mask());
    if (child == 0) break;
    code = child;
    ++i;
    if (child < FKeptNext) {
      keptCode = child;
      keptLength = i;
    }
  }
  if (keptLength > run) known = {key, static_cast<uint16_t>(keptCode), static_cast<uint16_t>(keptLength)};
  oneValue = i == run;
  length = i;
  return code;
}

void TLzwOptimizer::Prefixes(const uint8_t* p, size_t length, size_t shortest, uint32_t* codes) const {
  // One walk along the string: the first pixels a run of its value, matched by their length.
  const uint32_t value = p[0] & FTable.Mask();
  const std::vector<uint16_t>& runs = FTable.Runs(value);
  const size_t run = RunLength(p, length - 1, value);
  for (size_t d = shortest; d <= run; ++d) codes[d - shortest] = runs[d - 1];
  uint32_t code = runs[run - 1];
  for (size_t i = run; i + 1 < length; ++i) {
    code = FTable.Child(code, p[i] & FTable.Mask());
    if (i + 1 >= shortest) codes[i + 1 - shortest] = code;
  }
}

int TLzwOptimizer::Follow(const uint8_t* pixels, size_t count, size_t at, uint32_t code, size_t length, int most,
                          const TCheck* checks, int checkCount, size_t* reach) {
  const uint32_t next = FTable.Next();
  int codes = 0;
  int check = 0;
  reach[0] = at;
  while (codes < most && at < count) {
    if (codes > 0) {
      bool oneValue = false;
      code = Match(pixels, count, at, length, oneValue);
    }
    at += length;
    if (at < count) FTable.Add(code, pixels[at] & FTable.Mask(), true);
    reach[++codes] = at;
    while (check < checkCount && checks[check].Codes == codes) {
      if (at < checks[check].Floor) {
        FTable.Undo(next);
        return -1;
      }
      ++check;
    }
  }
  // Where the data ends first, every later horizon is reached at its end.
  for (; check < checkCount; ++check)
    if (at < checks[check].Floor) {
      FTable.Undo(next);
      return -1;
    }
  FTable.Undo(next);
  return codes;
}

size_t TLzwOptimizer::PathReach(int codes, size_t count) const {
  const size_t at = FPathAt + static_cast<size_t>(codes);
  return at < FPath.size() ? FPath[at] : count;
}

int TLzwOptimizer::Horizons(const TSetting& setting, int room, TCheck* checks) {
  int checkCount = 0;
  for (int h = 0; h < kMostHorizons && setting.Horizons[h] > 0; ++h) {
    const int codes = std::min({setting.Horizons[h], room, kMostFollowed});
    if (checkCount == 0 || codes > checks[checkCount - 1].Codes) checks[checkCount++] = {codes, 0};
  }
  return checkCount;
}

bool TLzwOptimizer::Shorter(const uint8_t* pixels, size_t count, size_t i, const TSetting& setting, int room,
                            uint32_t& code, size_t& length) {
  TCheck checks[kMostHorizons];
  const int checkCount = Horizons(setting, room, checks);
  const int most = checks[checkCount - 1].Codes;
  // The greedy string's reach at each horizon, from the path of greedy strings followed once and
  // used for as long as the parse keeps to it.
  if (FPath.empty() || (!FPathEnds && FPathAt + static_cast<size_t>(most) >= FPath.size())) {
    int longestHorizon = 0;
    for (const int h : setting.Horizons) longestHorizon = std::max(longestHorizon, h);
    FPath.resize(static_cast<size_t>(std::min(2 * longestHorizon, room)) + 1);
    const int followed =
        Follow(pixels, count, i, code, length, static_cast<int>(FPath.size()) - 1, nullptr, 0, FPath.data());
    FPath.resize(static_cast<size_t>(followed) + 1);
    FPathEnds = FPath.back() == count;
    FPathAt = 0;
  }
  for (int h = 0; h < checkCount; ++h)
    checks[h].Floor = PathReach(checks[h].Codes, count) + static_cast<size_t>(setting.Margin);
  size_t best = PathReach(most, count);
  const auto mostShorter = static_cast<size_t>(std::min(setting.Shorter, kMostShorter));
  const size_t shortest = length > mostShorter ? length - mostShorter : 1;
  uint32_t prefixes[kMostShorter];
  Prefixes(pixels + i, length, shortest, prefixes);
  bool shortened = false;
  for (size_t shorter = length - 1; shorter >= shortest; --shorter) {
    const uint32_t prefix = prefixes[shorter - shortest];
    const int followed = Follow(pixels, count, i, prefix, shorter, most, checks, checkCount, FReach.data());
    // FReach[followed] is the reach after most codes, or the end of the data reached before.
    if (followed >= 0 && FReach[static_cast<size_t>(followed)] > best) {
      best = FReach[static_cast<size_t>(followed)];
      code = prefix;
      length = shorter;
      shortened = true;
      FChosen.assign(FReach.begin(), FReach.begin() + followed + 1);
    }
  }
  return shortened;
}

void TLzwOptimizer::Advance(bool shortened, size_t reached, size_t count) {
  // The path goes on from the string taken when that is its next one.
  if (shortened) {
    FPath.swap(FChosen);
    FPathEnds = FPath.back() == count;
    FPathAt = 1;
  } else if (FPathAt + 1 < FPath.size() && FPath[FPathAt + 1] == reached) {
    ++FPathAt;
  } else {
    FPath.clear();
  }
}

const std::vector<uint16_t>& TLzwOptimizer::Parse(const uint8_t* pixels, size_t count, const TSetting& setting) {
  FCodes.clear();
  Reset();  // the codes below the next one are all that any parse before left in the table
  FPath.clear();
  FPathAt = 0;
  FPathEnds = false;
  size_t i = 0;
  while (i < count) {
    size_t length = 0;
    bool oneValue = false;
    uint32_t code = Match(pixels, count, i, length, oneValue);
    // Each code takes one table entry, whichever string it is: every choice reaches the table's
    // clearing after the same number of codes, and none is followed past it.
    const int room = static_cast<int>(kMaxCodes - 1 - FTable.Next());
    const bool shortened = length >= 2 && !oneValue && i + length < count && room > 0 &&
                           Shorter(pixels, count, i, setting, room, code, length);
    Advance(shortened, i + length, count);
    FCodes.push_back(static_cast<uint16_t>(code));
    i += length;
    if (i < count) {
      FTable.Add(code, pixels[i] & FTable.Mask(), false);
      FKeptNext = FTable.Next();
      if (FTable.Full()) {
        Reset();
        FPath.clear();
      }
    }
  }
  return FCodes;
}

bool TLzwOptimizer::Pack(const std::vector<uint16_t>& codes, std::vector<uint8_t>& out, size_t limit) {
  // The parse cleared its table wherever the writer clears the decoder's: a table entry a code.
  FWriter.Begin(out, limit);
  for (size_t k = 0; k + 1 < codes.size() && !FWriter.GaveUp(); ++k) FWriter.Put(codes[k]);
  if (!codes.empty()) FWriter.PutLast(codes.back());
  return FWriter.End();
}

bool TLzwOptimizer::Code(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out, size_t limit) {
  // The setting with the fewest codes makes the fewest bits: a code's width depends only on how
  // many came before it.
  if (count >= UINT32_MAX) return false;
  FBest.clear();
  for (size_t s = 0; s < kSettingCount; ++s) {
    const std::vector<uint16_t>& codes = Parse(pixels, count, kSettings[s]);
    if (s == 0 || codes.size() < FBest.size()) FBest = codes;
  }
  return Pack(FBest, out, limit);
}

bool TLzwOptimizer::Shorten(const uint8_t* pixels, size_t count, std::vector<uint8_t>& coded) {
  FTrial.clear();
  if (coded.size() < 2 || !Code(pixels, count, FTrial, coded.size() - 1)) return false;
  coded.swap(FTrial);
  return true;
}

}  // namespace hrefgf
