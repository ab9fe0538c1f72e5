// Inside the library: the GIF's LZW coding of one frame's pixels, like TLzwCoder's and read by any
// decoder alike, but in fewer codes where a look-ahead finds them. The greedy parse (always the
// longest string the table knows) is not the shortest: a string one to a few pixels shorter may let
// the strings after it be longer. Whether it does depends on every table entry made on the way,
// so each shorter choice is tried for real: emitted into the table, followed greedily for some
// codes, and undone; it is taken only where it covers clearly more pixels than the longest string
// at every horizon. Each frame is parsed with a few such settings, and the one with the fewest
// codes is written. That may still be longer than the greedy coder's data: Shorten, given that
// data, keeps whichever is shorter.
//
// A table entry spent on a string the table holds already (which a shorter string makes, as it
// is always followed by the next pixel of the longer one) still takes its code number, as in the
// decoder; the table keeps the first code for that string.
#pragma once

#include "LzwCodeWriter.h"
#include "LzwTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hrefgf {

class TLzwOptimizer {
public:
  // How a parse looks ahead: strings up to Shorter pixels shorter than the longest are tried where
  // the longest has at least two pixels and is not a run of one value; one is taken when, followed
  // greedily, it covers at least Margin pixels more than the longest after each number of codes in
  // Horizons (ascending; 0 ends the list early). At most 32 pixels shorter, and 128 codes.
  struct TSetting {
    int Shorter;
    int Margin;
    int Horizons[3];
  };
  // The settings each frame is parsed with.
  static const TSetting kSettings[];
  static const size_t kSettingCount;

  // minCodeSize: the bits of the frame's colour table; below 2 counts as 2.
  explicit TLzwOptimizer(int minCodeSize);

  int MinCodeSize() const { return FTable.MinCodeSize(); }

  // As TLzwCoder::Code, with the parse of the fewest codes: the frame's data appended to out, or
  // false, with out as it was, when it would take more than limit bytes. (More pixels than a GIF
  // frame can hold, 2^32 or more, are not parsed: false.)
  bool Code(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out, size_t limit = SIZE_MAX);

  // coded holds the greedy coder's data of the pixels: replaced by Code's when that is strictly
  // shorter, and then true. The one place where the optimizer's data is kept or not: it is never
  // longer than the greedy coder's.
  bool Shorten(const uint8_t* pixels, size_t count, std::vector<uint8_t>& coded);

  // The codes of the frame's strings with one setting, without the clear and end codes (a clear
  // comes wherever the table fills); for the tests.
  const std::vector<uint16_t>& Parse(const uint8_t* pixels, size_t count, const TSetting& setting);

private:
  void Reset();
  // The longest string of the table at position at (below count): its code and length, and
  // whether it is a run of one value.
  uint32_t Match(const uint8_t* pixels, size_t count, size_t at, size_t& length, bool& oneValue);
  // The codes of the strings of the first shortest, shortest + 1, ... length - 1 pixels at p, all of
  // which the table holds (shortest >= 1), into codes.
  void Prefixes(const uint8_t* p, size_t length, size_t shortest, uint32_t* codes) const;
  // A horizon of a look-ahead, and the position a shorter string must reach by it.
  struct TCheck {
    int Codes;
    size_t Floor;
  };
  // The setting's horizons, each at most room codes, ascending without repeats, into checks; gives
  // how many.
  static int Horizons(const TSetting& setting, int room, TCheck* checks);
  // From position at, the string `code` of `length` pixels emitted, then greedy strings, at most
  // `most` codes in all: reach[k] is the position after k codes. Gives the codes followed (fewer
  // where the data ends), or -1 as soon as a check's floor is not reached. Undone.
  int Follow(const uint8_t* pixels, size_t count, size_t at, uint32_t code, size_t length, int most,
             const TCheck* checks, int checkCount, size_t* reach);
  // The position the path of greedy strings reaches after codes more.
  size_t PathReach(int codes, size_t count) const;
  // The greedy string at i is code, of length pixels (at least two, not a run of one value, not
  // reaching the end): a shorter one in their place where the setting's look-ahead finds one that
  // covers more, with FChosen its path. room: the codes before the table fills.
  bool Shorter(const uint8_t* pixels, size_t count, size_t i, const TSetting& setting, int room, uint32_t& code,
               size_t& length);
  // The path once the parse has taken a string that ends at reached, shortened or not.
  void Advance(bool shortened, size_t reached, size_t count);

  // The codes as the data: minimum code size, sub-blocks, empty block; false past limit.
  bool Pack(const std::vector<uint16_t>& codes, std::vector<uint8_t>& out, size_t limit);

  TLzwTable FTable;
  TLzwCodeWriter FWriter;
  // The longest string at a position that the table held when last looked for there, by position
  // modulo kKnownSlots, forgotten when the table is cleared. Only entries below FKeptNext, those of
  // the parse itself and not of a look-ahead, are kept.
  struct TKnown {
    uint32_t At;  // the position + 1 (a frame has fewer than 2^32 pixels); 0 for none
    uint16_t Code;
    uint16_t Length;
  };
  static constexpr size_t kKnownSlots = size_t{1} << 12;  // a look-ahead's reach, in the nearest cache
  std::vector<TKnown> FKnown;
  uint32_t FKeptNext = 0;
  // The positions along the strings the parse is expected to take: the greedy ones, or the shorter
  // one just chosen and greedy ones after it, as followed; FPath[FPathAt] is where the parse is.
  std::vector<size_t> FPath;
  size_t FPathAt = 0;
  bool FPathEnds = false;  // the data ends on the path
  std::vector<size_t> FReach;
  std::vector<size_t> FChosen;
  std::vector<uint16_t> FCodes;
  std::vector<uint16_t> FBest;
  std::vector<uint8_t> FTrial;
};

}  // namespace hrefgf
