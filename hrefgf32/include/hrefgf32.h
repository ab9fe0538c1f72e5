/* hrefgf32: the program's GIF library, a separate module that the program loads at run time as
 * "hrefgf32.dll" for one call at a time. It turns a bitmap into a packed device-independent
 * bitmap (IDDBtoDIB) and encodes such bitmaps, frame by frame, into GIF bytes (an_wtgifstreamdib).
 * Rules it keeps: it talks to the program only through these arguments, the callback and the
 * platform layer's global memory and bitmaps; no exception ever leaves it; it never writes a byte
 * past the capacity it is given.
 *
 * A packed DIB is one global memory block: the 40-byte bitmap header, at once followed by the
 * colour table (4 bytes an entry: blue, green, red, 0) and the pixel rows, each padded to a whole
 * number of 32-bit words; rows run bottom-up for a positive height, top-down for a negative one.
 */
#ifndef HREFGF32_H
#define HREFGF32_H

#include <stdint.h>

/* The calling conventions: on i686 the entry points use the standard Windows one (__stdcall: the
 * callee removes its arguments, 12 bytes for IDDBtoDIB and 52 for an_wtgifstreamdib, one 32-bit
 * slot an argument) and the callback the C one (__cdecl). x86-64 has one convention only.
 * On Windows hrefgf32.def exports the two entry points under their plain names; elsewhere only
 * they are visible. */
#if defined(_WIN32)
#define HREFGF32_EXPORT
#else
#define HREFGF32_EXPORT __attribute__((visibility("default")))
#endif
#if defined(__i386__)
#define HREFGF32_STDCALL __attribute__((stdcall))
#define HREFGF32_CDECL __attribute__((cdecl))
#else
#define HREFGF32_STDCALL
#define HREFGF32_CDECL
#endif

/* The handles the library is given and gives back. On Windows they are the system's own: on i686
 * each fills a 32-bit slot, as the arguments have always been; on x86-64 they are 64-bit, in the
 * same order and with the same meaning (declared as <windows.h> declares them, which this header
 * does not include). On Linux they are the platform layer's 32-bit handles. */
#if defined(_WIN32)
struct HBITMAP__;
struct HPALETTE__;
typedef struct HBITMAP__* THrefBitmap;   /* HBITMAP */
typedef struct HPALETTE__* THrefPalette; /* HPALETTE */
typedef void* THrefGlobal;               /* HGLOBAL: a global memory block */
#else
typedef uint32_t THrefBitmap;
typedef uint32_t THrefPalette;
typedef uint32_t THrefGlobal;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- IDDBtoDIB ---------------------------------------------------------------------------------
 * bitmap:  a bitmap handle of the platform layer.
 * palette: 0, or a palette handle: a palette of at most 2^bits entries becomes the colour table
 *          as it is, and each pixel takes its nearest entry.
 * bits:    4 or 8 bits per pixel.
 * Without a palette the colour table holds the bitmap's own colours, in the order in which they
 * first appear from the top-left pixel on, when there are at most 2^bits of them; otherwise a
 * median cut of the bitmap's colours to 2^bits entries, each pixel taking its nearest entry (no
 * dithering). biClrUsed gives the table's entries and biSizeImage the bytes of the pixel rows.
 * Gives a new movable global memory block, unlocked, that the caller frees; 0 on any failure
 * (no bitmap, bits neither 4 nor 8, no memory). */
typedef THrefGlobal (HREFGF32_STDCALL *THrefDibFromBitmap)(THrefBitmap bitmap, THrefPalette palette, int32_t bits);

/* ---- an_wtgifstreamdib: the callback -----------------------------------------------------------
 * The library calls back on the calling thread and only while an_wtgifstreamdib runs. It reads a
 * frame's DIB before it asks for the next frame (it codes the pixels it has read on helper threads
 * meanwhile).
 * request (argument 18): kGifRequestFrame asks for the values of frame number `frame`;
 * kGifRequestFrameAndComment asks for them and, in `comment`, for the next comment text; a
 * request of 0 or more is a progress report in percent (0 before the first frame, then after each
 * frame is read its share of 100), with `frame` the frame it concerns.
 * The answer: 1 to go on; any negative answer stops the encoding (code kGifErrorCallback).
 * kGifAnswerEnd (2) to a query of a frame after the first says that there is no such frame: the
 * GIF ends with the frames before it, as a shorter animation (its loop block, written for the
 * frames announced, stays); to frame 0's query it is refused as a negative answer is.
 *
 * Frame values: before each query the library sets every one to the default given here, so an
 * answer need write only what differs.
 *   dib             (default 0) the frame's packed DIB of 1, 4 or 8 bits; it stays the caller's.
 *   left, top       (0, 0) the frame's place on the screen, in pixels from the top-left corner.
 *   width, height   (0, 0) the frame's size: the DIB's top-left width x height part is shown;
 *                   1 to the DIB's own size, and the frame must lie wholly on the screen.
 *   disposal        (0) what becomes of the frame's area before the next frame is shown:
 *                   0 not said, 1 left in place, 2 cleared to the background, 3 restored to what
 *                   was there before the frame.
 *   interlace       (0) 1 stores the rows in four interlaced passes.
 *   userInput       (0) 1 asks a viewer to wait for the user before going on.
 *   lastColorIndex  (255) the highest colour-table entry the frame uses: at most this entry + 1 of
 *                   the DIB's colour table are written, padded with black to a power of two (at
 *                   least 2); every pixel must index an entry of the table so written.
 *   sortedTable     (0) read for frame 0 only: 1 marks the screen's colour table as sorted by
 *                   importance.
 *   controlSize     (0) 4 writes a graphic-control block before the frame, which carries
 *                   disposal, userInput, delay and transparency; 0 writes none, and these four
 *                   then keep the viewer's defaults (none, no wait, no delay, opaque).
 *   ownTable        (0) 1 gives the frame its own colour table even when it equals the
 *                   screen's; with 0 a frame whose table equals the screen's uses that one.
 *   transparent     (0) 1 makes the pixels of transparentIndex transparent.
 *   delay           (0) hundredths of a second to wait after showing the frame.
 *   transparentIndex (0) the transparent colour's index.
 * comment: a buffer of kGifCommentBufferSize bytes, all zero before the call; the answer to a
 *   kGifRequestFrameAndComment writes the comment into it, NUL-terminated, at most
 *   kGifCommentBufferSize - 1 bytes of text. The library never reads past the buffer's last byte,
 *   which it treats as NUL whatever is written there.
 * user: argument 11 of an_wtgifstreamdib, handed back unchanged.
 *
 * A looping animation: a call with lastFrame n - 1 for n frames, options 1 and loopCount 0;
 * frame 0 covers the screen and its DIB brings the screen's colour table; every frame answers
 * its place and size (wholly on the screen), controlSize 4, its delay, and disposal 1 when the
 * next frame is drawn over it or 2 when its area is to be cleared first; a frame with other
 * colours than frame 0 gets its own table by itself. */
typedef int16_t (HREFGF32_CDECL *THrefGifCallback)(
    THrefGlobal* dib, uint16_t* left, uint16_t* top, uint16_t* width, uint16_t* height, uint8_t* disposal,
    uint8_t* interlace, uint8_t* userInput, uint8_t* lastColorIndex, uint8_t* sortedTable, uint8_t* controlSize,
    uint8_t* ownTable, uint8_t* transparent, uint16_t* delay, uint8_t* transparentIndex, char* comment,
    int16_t frame, int16_t request, void* user);

enum {
  kGifCommentBufferSize = 4096,
  kGifRequestFrame = -1,
  kGifRequestFrameAndComment = -50,
  kGifAnswerGoOn = 1,
  kGifAnswerEnd = 2
};

/* The pixel coders' names (argument 12 of an_wtgifstreamdib). */
#define kGifCoderGreedy "unilzw"
#define kGifCoderOptimizing "optlzw"

/* ---- an_wtgifstreamdib -------------------------------------------------------------------------
 *  1 buffer        where the GIF is written.
 *  2 size          before the call the buffer's capacity in bytes; after it the GIF's length, or
 *                  0 when the code is negative. Nothing is ever written past the capacity: a GIF
 *                  that does not fit stops with kGifErrorCapacity.
 *  3 lastFrame     number of frames - 1 (0 to 32767); the callback may end the animation sooner
 *                  (kGifAnswerEnd).
 *  4 screenWidth, 5 screenHeight   the logical screen, 1 to 65535 pixels each way.
 *  6 background    the screen's background colour index; written as 0 when it is not an entry
 *                  of the screen's colour table.
 *  7 bitsPerPixel  the bits of the first frame's DIB, 1 to 8: the screen's colour resolution.
 *  8 comments      how many comments to ask for (0 or more); each becomes one comment block
 *                  before the first frame, an empty one none. Frame 0 is asked with
 *                  kGifRequestFrameAndComment once per comment, or with kGifRequestFrame when
 *                  there are none; every later frame once with kGifRequestFrame.
 *  9 loopCount     the repeat count of the loop block that an animation of two or more frames
 *                  gets: 0 repeats for ever, n asks for n repeats (0 to 65535); a single frame
 *                  gets no loop block.
 * 10 callback, 11 user   see above.
 * 12 coder         the name of the pixel coder, both the GIF's own LZW coding: kGifCoderGreedy
 *                  ("unilzw") always takes the longest string its table knows; kGifCoderOptimizing
 *                  ("optlzw") also tries shorter strings where they let the next ones be longer,
 *                  many times slower, and writes each frame's data no longer than the first would.
 *                  Either gives the same bytes for the same frames, whatever the processor count.
 * 13 options       bit 0 (kGifOptionScreenTable): the first frame's colour table becomes the
 *                  screen's colour table; without it every frame carries its own.
 *                  bit 1 (kGifOptionSameLook): a frame with transparency on (in its graphic
 *                  control, written) may be written with each transparent pixel in the colour
 *                  the screen already shows there, when that codes shorter: the animation looks
 *                  the same and is smaller. The screen is known where earlier frames drew opaque
 *                  pixels that their disposal (0, 1 or 3; a frame without its graphic control
 *                  stays) leaves in place; other transparent pixels stay so. The library keeps a picture
 *                  of the screen for this, 4 bytes a pixel, only for a screen of at most 2^24
 *                  pixels (4096 x 4096) whose first frame covers at least a quarter of it;
 *                  otherwise the bit changes nothing. No other bit may be set.
 * Gives kGifDone (0) when the GIF is in the buffer, or one of the negative codes below. */
typedef int16_t (HREFGF32_STDCALL *THrefGifStream)(void* buffer, int32_t* size, int16_t lastFrame,
                                                   int32_t screenWidth, int32_t screenHeight, uint16_t background,
                                                   uint16_t bitsPerPixel, int32_t comments, int32_t loopCount,
                                                   THrefGifCallback callback, void* user, const char* coder,
                                                   int32_t options);

enum {
  kGifOptionScreenTable = 1,
  kGifOptionSameLook = 2,

  kGifDone = 0,
  kGifErrorArgument = -1,    /* an argument of the call outside its range */
  kGifErrorCoder = -2,       /* a coder other than "unilzw" */
  kGifErrorCapacity = -3,    /* the GIF does not fit the buffer */
  kGifErrorCallback = -4,    /* the callback answered with a negative value */
  kGifErrorDib = -5,         /* a frame's DIB is missing or not a 1-, 4- or 8-bit packed DIB */
  kGifErrorFrameValue = -6,  /* a frame value out of range, or a frame not wholly on the screen */
  kGifErrorPixel = -7,       /* a pixel indexes no written colour-table entry */
  kGifErrorMemory = -8,      /* the library ran out of memory */
  kGifErrorInternal = -9     /* anything else that went wrong inside the library */
};

HREFGF32_EXPORT HREFGF32_STDCALL THrefGlobal IDDBtoDIB(THrefBitmap bitmap, THrefPalette palette, int32_t bits);
HREFGF32_EXPORT HREFGF32_STDCALL int16_t an_wtgifstreamdib(void* buffer, int32_t* size, int16_t lastFrame,
                                                           int32_t screenWidth, int32_t screenHeight,
                                                           uint16_t background, uint16_t bitsPerPixel,
                                                           int32_t comments, int32_t loopCount,
                                                           THrefGifCallback callback, void* user,
                                                           const char* coder, int32_t options);

#ifdef __cplusplus
}
#endif

#endif
