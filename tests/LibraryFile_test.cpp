// The checks made of a library file before the loader may map it: the real GIF library and the
// libraries this program runs on pass; the same GIF library damaged in each of the ways the
// loader would trip over (cut short, random bytes, a table or relocation pointing outside) is
// refused, with the reason the damage calls for.
#include "LinuxLibraryFile.h"
#include "Library.h"
#include "ScopedFolder.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

// Reads unformatted through stream buffer iterators, so no byte is skipped as white space. A file
// that can't be opened gives an empty vector rather than an error.
TBytes ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The problem the check finds in a file holding these bytes.
std::string ProblemOf(const TBytes& bytes) {
  TScopedFolder folder;
  {
    // The inner block ends the stream's life, which flushes it, so the whole file is written
    // before it is opened for the check.
    std::ofstream file("library.so", std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const int fd = open("library.so", O_RDONLY | O_CLOEXEC);
  // This text equals none of the reasons in kDamages and isn't empty, so a failed open can't pass
  // for an expected reason or for a sound library.
  if (fd < 0) return "not opened";
  const std::string problem = LibraryFileProblem(fd);
  close(fd);
  return problem;
}

// The places in the GIF library that the damages change, found as the loader finds them.
struct TLayout {
  ElfW(Ehdr) Header;
  std::vector<ElfW(Phdr)> Segments;
  // An index equal to e_phnum is allowed and gives the offset just past the table. With e_phoff 64
  // and 56-byte headers, index 3 gives 64 + 3 * 56 = 232.
  size_t HeaderOffset(int index) const { return Header.e_phoff + sizeof(ElfW(Phdr)) * index; }
  size_t LastLoad() const {
    size_t last = 0;
    for (size_t i = 0; i < Segments.size(); ++i)
      if (Segments[i].p_type == PT_LOAD) last = i;
    return last;
  }
  size_t Dynamic() const {
    for (size_t i = 0; i < Segments.size(); ++i)
      if (Segments[i].p_type == PT_DYNAMIC) return i;
    return 0;
  }
  // Turns an address, as the dynamic section stores it, into a place in the file. A segment with
  // p_vaddr 0x3000 and p_offset 0x2000 maps 0x3010 to 0x2010. The bound is p_filesz, not p_memsz,
  // because the zero-filled tail of a segment has no bytes in the file. An address in no segment
  // gives 0.
  size_t FileOffset(uint64_t address) const {
    for (const auto& s : Segments)
      if (s.p_type == PT_LOAD && address >= s.p_vaddr && address < s.p_vaddr + s.p_filesz)
        return s.p_offset + (address - s.p_vaddr);
    return 0;
  }
  // The file offset of the dynamic entry with this tag.
  size_t Entry(const TBytes& bytes, int64_t tag) const {
    const auto& dynamic = Segments[Dynamic()];
    // Walks all of the segment's file bytes without stopping at DT_NULL; the condition admits
    // whole entries only. When the tag is absent the result is 0, which is the file header's
    // offset, so callers must ask for tags the library has.
    for (size_t at = dynamic.p_offset; at + sizeof(ElfW(Dyn)) <= dynamic.p_offset + dynamic.p_filesz;
         at += sizeof(ElfW(Dyn))) {
      ElfW(Dyn) entry;
      std::memcpy(&entry, bytes.data() + at, sizeof entry);
      if (entry.d_tag == tag) return at;
    }
    return 0;
  }
  // d_val shares its storage with d_ptr, so this serves sizes such as DT_STRSZ and addresses such
  // as DT_RELA alike. An address still has to go through FileOffset before it can index the bytes.
  uint64_t Value(const TBytes& bytes, int64_t tag) const {
    ElfW(Dyn) entry;
    std::memcpy(&entry, bytes.data() + Entry(bytes, tag), sizeof entry);
    return entry.d_un.d_val;
  }
};

// Copies the headers without checking them, so the bytes must be those of the undamaged library.
TLayout LayoutOf(const TBytes& bytes) {
  TLayout layout{};
  std::memcpy(&layout.Header, bytes.data(), sizeof layout.Header);
  for (int i = 0; i < layout.Header.e_phnum; ++i) {
    ElfW(Phdr) segment;
    std::memcpy(&segment, bytes.data() + layout.HeaderOffset(i), sizeof segment);
    layout.Segments.push_back(segment);
  }
  return layout;
}

// Callers name T explicitly so that exactly the field's width is overwritten, whatever the type of
// the literal. The size of the bytes stays the same, and the offset must leave room for the value.
template <typename T>
void Put(TBytes& bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

const TBytes& GifLibrary() {
  static const TBytes bytes = ReadAll(std::string(ProgramFolder()) + "/hrefgf32.dll");
  return bytes;
}

TEST(LibraryFile, TheGifLibraryPasses) {
  // Also guards the CutAt4096 case, where resize would lengthen a smaller file instead of cutting
  // it.
  ASSERT_GT(GifLibrary().size(), 4096u);
  EXPECT_EQ(ProblemOf(GifLibrary()), "");
}

// No false alarm: every shared library this program has loaded (the C and C++ run-times, Qt,
// the platform stand-ins) passes the check the loader got past.
TEST(LibraryFile, EveryLibraryThisProgramRunsOnPasses) {
  std::set<std::string> files;
  // The callback must be a plain function pointer, so the lambda captures nothing and receives the
  // set through the data argument.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        // The main program is reported with an empty name; requiring a slash leaves it out and
        // keeps only entries named by a path.
        if (info->dlpi_name != nullptr && std::strchr(info->dlpi_name, '/') != nullptr)
          static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
        // A nonzero result would end the walk at the first library.
        return 0;
      },
      &files);
  // Without a minimum, an empty list would let the loop below pass having checked nothing.
  ASSERT_GE(files.size(), 3u);
  for (const std::string& file : files) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;  // the kernel's own (vdso) has no file
    EXPECT_EQ(LibraryFileProblem(fd), "") << file;
    close(fd);
  }
}

// Apply changes a copy of the library in place, using the layout of the undamaged one. Problem is
// compared as a whole string, so rewording a reason in the check means rewording it here.
struct TDamage {
  const char* Name;
  std::function<void(TBytes&, const TLayout&)> Apply;
  const char* Problem;
};

const TDamage kDamages[] = {
    {"Empty", [](TBytes& b, const TLayout&) { b.clear(); }, "it is too short to be a library"},
    {"Text", [](TBytes& b, const TLayout&) { b.assign(5000, 'x'); }, "it is not a library"},
    {"CutAt4096", [](TBytes& b, const TLayout&) { b.resize(4096); }, "a segment lies outside the file"},
    {"CutOneByteShortOfTheLastSegment",
     [](TBytes& b, const TLayout& l) {
       const auto& last = l.Segments[l.LastLoad()];
       // If the last segment starts at 0x3000 and holds 0x500 bytes, the file is cut to 0x34ff
       // bytes: one less than the segment needs.
       b.resize(last.p_offset + last.p_filesz - 1);
     },
     "a segment lies outside the file"},
    {"AnotherProcessor", [](TBytes& b, const TLayout&) { Put<uint16_t>(b, offsetof(ElfW(Ehdr), e_machine), EM_AARCH64 + 1); },
     "it is a library for another kind of processor"},
    {"AProgramNotALibrary", [](TBytes& b, const TLayout&) { Put<uint16_t>(b, offsetof(ElfW(Ehdr), e_type), ET_EXEC); },
     "it is not a shared library"},
    {"ProgramHeadersPastTheEnd",
     [](TBytes& b, const TLayout&) { Put<ElfW(Off)>(b, offsetof(ElfW(Ehdr), e_phoff), b.size() - 8); },
     "its program headers lie outside the file"},
    {"ASegmentLongerThanTheFile",
     [](TBytes& b, const TLayout& l) {
       // Both sizes are raised together, so p_memsz doesn't fall below p_filesz and add a second
       // inconsistency. Any nonzero p_offset then puts the segment's end past the file's.
       Put<ElfW(Xword)>(b, l.HeaderOffset(l.LastLoad()) + offsetof(ElfW(Phdr), p_filesz), b.size());
       Put<ElfW(Xword)>(b, l.HeaderOffset(l.LastLoad()) + offsetof(ElfW(Phdr), p_memsz), b.size());
     },
     "a segment lies outside the file"},
    {"NoDynamicSection",
     [](TBytes& b, const TLayout& l) { Put<ElfW(Word)>(b, l.HeaderOffset(l.Dynamic()), PT_NULL); },
     "it has no dynamic section"},
    {"DynamicSectionWithoutAnEnd",
     [](TBytes& b, const TLayout& l) {
       const auto& d = l.Segments[l.Dynamic()];
       // Replaces each DT_NULL, not just the first, since any one left among the padding entries
       // would still end the section.
       for (size_t at = d.p_offset; at + sizeof(ElfW(Dyn)) <= d.p_offset + d.p_filesz; at += sizeof(ElfW(Dyn)))
         if (reinterpret_cast<const ElfW(Dyn)*>(b.data() + at)->d_tag == DT_NULL) Put<ElfW(Sxword)>(b, at, DT_DEBUG);
     },
     "its dynamic section has no end"},
    {"StringTableLongerThanTheFile",
     [](TBytes& b, const TLayout& l) { Put<ElfW(Xword)>(b, l.Entry(b, DT_STRSZ) + 8, b.size()); },
     "its string table lies outside the file"},
    {"HashTableWithoutBuckets",
     [](TBytes& b, const TLayout& l) { Put<uint32_t>(b, l.FileOffset(l.Value(b, DT_GNU_HASH)), 0); },
     "its symbol hash table is damaged"},
    {"ARelocationWritingOutsideTheLibrary",
     [](TBytes& b, const TLayout& l) {
       Put<ElfW(Addr)>(b, l.FileOffset(l.Value(b, DT_RELA)) + offsetof(ElfW(Rela), r_offset), 0x7fff00000000);
     },
     "its relocations are damaged"},
    {"ARelocationWritingIntoItsCode",
     [](TBytes& b, const TLayout& l) {
       // DT_INIT holds the address of the initialization function, so this target lies inside the
       // library, unlike the case above; what is wrong is that it is code.
       Put<ElfW(Addr)>(b, l.FileOffset(l.Value(b, DT_RELA)) + offsetof(ElfW(Rela), r_offset), l.Value(b, DT_INIT));
     },
     "its relocations are damaged"},
    {"AnEntryOfAnUnknownKind",
     [](TBytes& b, const TLayout& l) { Put<ElfW(Sxword)>(b, l.Entry(b, DT_VERNEED), 0x6fc8fffe); },
     "its dynamic section has an entry of an unknown kind"},
    {"SymbolVersionsWithoutTheVersions",
     [](TBytes& b, const TLayout& l) { Put<ElfW(Sxword)>(b, l.Entry(b, DT_VERNEED), DT_DEBUG); },
     "its symbol versions lie outside the file"},
    {"APlaceRelocationNamingNoSymbol",
     [](TBytes& b, const TLayout& l) {
       // r_info holds the symbol index in its upper 32 bits and the type in its lower 32. Index
       // 0xffffff at 24 bytes a symbol points some 400 MB into the symbol table.
       Put<ElfW(Xword)>(b, l.FileOffset(l.Value(b, DT_JMPREL)) + offsetof(ElfW(Rela), r_info),
                        ELF64_R_INFO(0xffffff, R_X86_64_JUMP_SLOT));
     },
     "its relocations are damaged"},
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
// struct's raw bytes.
void PrintTo(const TDamage& d, std::ostream* os) { *os << d.Name; }

class DamagedLibrary : public testing::TestWithParam<TDamage> {};

TEST_P(DamagedLibrary, IsRefusedWithItsReason) {
  // Works on a copy, because GifLibrary returns one shared object that the other tests read too.
  TBytes bytes = GifLibrary();
  ASSERT_EQ(bytes[EI_CLASS], ELFCLASS64) << "the damages are written for 64-bit libraries";
  GetParam().Apply(bytes, LayoutOf(GifLibrary()));
  EXPECT_EQ(ProblemOf(bytes), GetParam().Problem);
}

// The names become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedLibrary, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<TDamage>& info) { return info.param.Name; });

// The library's file header and program headers followed by random bytes, for many different
// random bytes (the loader, given one of these, writes through whatever its dynamic section
// says): never let through to the loader.
TEST(LibraryFile, RandomBytesAfterTheHeadersAreRefused) {
  const TLayout layout = LayoutOf(GifLibrary());
  const size_t headers = layout.HeaderOffset(layout.Header.e_phnum);
  // The generator is seeded once and runs on through the loop, so the bytes are the same in every
  // run, but a failing round can be repeated only by drawing those before it.
  std::mt19937 random(7);
  for (int seed = 0; seed < 200; ++seed) {
    TBytes bytes(GifLibrary().begin(), GifLibrary().begin() + static_cast<std::ptrdiff_t>(headers));
    // Keeps the library's full size, so the segments named by the kept headers still fit in the
    // file and the refusal must come from what they contain.
    bytes.resize(GifLibrary().size());
    for (size_t i = headers; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(random());
    EXPECT_NE(ProblemOf(bytes), "") << "seed " << seed;
  }
}

TEST(LibraryFile, OnlyARegularFileIsLookedAt) {
  TScopedFolder folder;
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  // Without O_NONBLOCK, opening a pipe for reading waits for a writer, and none ever comes here.
  const int pipe = open("pipe", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(pipe, 0);
  EXPECT_EQ(LibraryFileProblem(pipe), "it is not a regular file");
  close(pipe);
  const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_EQ(LibraryFileProblem(dir), "it is not a regular file");
  close(dir);
}

}  // namespace
