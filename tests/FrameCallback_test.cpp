// The encoder component's answers to the GIF library's callback, through the library's own C
// call: progress reports, frame values, comments cut to the library's buffer, and an error while
// answering that must stop the library instead of unwinding through it.
#include "GifSpyFixture.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs five queries through one conversion, so state carried from one answer to the next, such as
// the comment index, is checked along with each answer.
TEST_F(Encoder, CallbackAnswersProgressFramesAndComments) {
  NextDib(8, 0, 100);
  // Each pair is a frame index and a request. The value 37 comes back as a progress figure;
  // indexes 1 and -1 lie just past either end of the list, whose only frame is 0.
  Spy().Script = {{0, 37}, {1, kGifRequestFrame}, {-1, kGifRequestFrame}, {0, kGifRequestFrameAndComment},
                  {0, kGifRequestFrame}};
  ILBMP2GIF gif(nullptr);
  std::vector<std::pair<TObject*, int32_t>> progress;
  gif.SetOnProgress([&](TObject* sender, int32_t p) { progress.emplace_back(sender, p); });
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "abc", true);
  const std::vector<TSpyQuery>& q = Spy().Queries;
  ASSERT_EQ(q.size(), 5u);

  EXPECT_EQ(q[0].Answer, 1);
  EXPECT_EQ(progress, (std::vector<std::pair<TObject*, int32_t>>{{&gif, 37}}));
  EXPECT_EQ(q[0].Dib, kSpyLong) << "a progress report writes nothing";

  // A frame index out of range is answered with -100 before any output is written: one field of
  // each width still holds the spy's fill value.
  for (int i : {1, 2}) {
    EXPECT_EQ(q[i].Answer, -100) << i;
    EXPECT_EQ(q[i].Dib, kSpyLong) << i;
    EXPECT_EQ(q[i].Left, kSpyWord) << i;
    EXPECT_EQ(q[i].ColorIndex, kSpyByte) << i;
  }

  EXPECT_EQ(q[3].Answer, 1);
  // The answer appends a line end, so three characters become five, and the comment index moves on
  // to the entry the next comment request would take.
  EXPECT_EQ(q[3].Comment, "abc\r\n");
  EXPECT_FALSE(q[3].CommentOverrun);
  EXPECT_EQ(gif.CommentIndex(), 1);

  const TSpyQuery& f = q[4];
  EXPECT_EQ(f.Answer, 1);
  EXPECT_EQ(f.Comment, "") << "only request -50 gets the comment";
  EXPECT_EQ(f.Dib, gif.Frame(0).Dib);
  EXPECT_EQ(f.Left, 0);
  EXPECT_EQ(f.Top, 0);
  EXPECT_EQ(f.Width, 100);
  EXPECT_EQ(f.Height, 100);
  EXPECT_EQ(f.Setting1, 1);
  EXPECT_EQ(f.OptionB, 1);
  EXPECT_EQ(f.UserInput, 0);
  EXPECT_EQ(f.LastColorIndex, 255);
  EXPECT_EQ(f.SortedTable, kSpyByte) << "not written for an 8-bit frame";
  EXPECT_EQ(f.Setting2, 4);
  EXPECT_EQ(f.OwnTable, 0);
  EXPECT_EQ(f.OptionA, 0);
  EXPECT_EQ(f.Setting3, 0);
  EXPECT_EQ(f.ColorIndex, 3);
}

TEST_F(Encoder, CallbackOnAFourBitFrame) {
  NextDib(4, 0, 100);
  Spy().Script = {{0, kGifRequestFrame}};
  ILBMP2GIF gif(nullptr);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 4, "", false);
  ASSERT_EQ(Spy().Queries.size(), 1u);
  // The highest index follows from the depth: 2^4 - 1 = 15 here, 255 for 8 bits.
  EXPECT_EQ(Spy().Queries[0].LastColorIndex, 15);
  EXPECT_EQ(Spy().Queries[0].SortedTable, kSpyByte);
}

TEST_F(Encoder, CallbackOnATrueColourFrameWritesZeroInsteadOfTheHighestIndex) {
  ILBMP2GIF gif(nullptr);
  TDibFields f;
  f.BitCount = 24;
  TMyGifAnimation frame;
  frame.Dib = MakeDibBlock(f);
  // The frame is added directly and the callback called by hand, so no conversion or script takes
  // part.
  gif.AddFrame(frame);
  std::vector<TSpyQuery> answers;
  uint32_t dib = 0;
  uint16_t w16[5];
  uint8_t b8[10];
  // The fill makes a slot left alone distinguishable from one set to zero.
  std::memset(b8, kSpyByte, sizeof b8);
  char comment[kGifCommentBufferSize];
  EXPECT_EQ(GifCallback(&dib, &w16[0], &w16[1], &w16[2], &w16[3], &b8[0], &b8[1], &b8[2], &b8[3], &b8[4], &b8[5],
                        &b8[6], &b8[7], &w16[4], &b8[8], comment, 0, kGifRequestFrame, &gif),
            1);
  // Only one of these two neighbouring slots is written for a frame: the first at 4 and 8 bits,
  // the second at 24.
  EXPECT_EQ(b8[3], kSpyByte) << "no highest index for 24 bits";
  EXPECT_EQ(b8[4], 0);
}

TEST_F(Encoder, LongCommentsAreCutToTheBuffer) {
  struct TCase {
    std::string Comment;
    size_t Length;  // of the text that reaches the library
  };
  std::string accents;
  while (accents.size() < 5000) accents += "\xC3\xA9";  // a two-byte character
  // One byte is kept for the terminator. The second case fits exactly with its two-byte line end.
  // The leading "x" makes the two-byte characters end on the limit; without it the limit falls
  // inside one, so a further byte is given up.
  const TCase cases[] = {{std::string(5000, 'x'), kGifCommentBufferSize - 1},
                         {std::string(kGifCommentBufferSize - 3, 'y'), kGifCommentBufferSize - 1},
                         {"x" + accents, kGifCommentBufferSize - 1},
                         {accents, kGifCommentBufferSize - 2}};
  for (const TCase& c : cases) {
    NextDib(8, 0, 100);
    // Answers from the previous case would otherwise break the count of one below.
    Spy().Queries.clear();
    Spy().Script = {{0, kGifRequestFrameAndComment}};
    ILBMP2GIF gif(nullptr);
    gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, c.Comment, false);
    ASSERT_EQ(Spy().Queries.size(), 1u);
    const TSpyQuery& q = Spy().Queries[0];
    EXPECT_FALSE(q.CommentOverrun);
    EXPECT_EQ(q.Comment.size(), c.Length);
    EXPECT_EQ(q.Comment, (c.Comment + "\r\n").substr(0, c.Length)) << "a whole prefix, cut between characters";
  }
}

TEST_F(Encoder, AskingForACommentThatIsNotThereStopsTheLibrary) {
  NextDib(8, 0, 100);
  // Both requests name the valid frame 0, so the second fails on the comment list, which holds
  // only entry 0, and not on the frame index.
  Spy().Script = {{0, kGifRequestFrameAndComment}, {0, kGifRequestFrameAndComment}};
  Spy().Code = kGifErrorCallback;  // what the library gives once an answer is negative
  ILBMP2GIF gif(nullptr);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "only one", false);
  ASSERT_EQ(Spy().Queries.size(), 2u);
  EXPECT_EQ(Spy().Queries[0].Answer, 1);
  EXPECT_EQ(Spy().Queries[1].Answer, kCallbackFailed) << "the list's error does not unwind through the library";
  EXPECT_EQ(gif.Outcome(), TGifOutcome::CallbackFailed);
  EXPECT_EQ(gif.OutcomeText(), "answering the GIF library failed: List index out of bounds (1)");
  EXPECT_EQ(FStream.Size(), 0);
}

}  // namespace
