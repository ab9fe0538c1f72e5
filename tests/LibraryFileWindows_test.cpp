// The checks LoadLibraryFrom makes of a library file on Windows before the loader may map it, run
// under Wine: the real GIF library and the system's own libraries pass; the same GIF library
// damaged in each of the ways the loader would trip over (cut short, random bytes behind its
// headers, a header, section or table pointing outside) is refused with the reason the damage
// calls for; and LoadLibraryFrom, given such a library, fails as for one that will not load
// instead of crashing inside the loader.
#include "Library.h"
#include "Win32LibraryFile.h"
#include "TempFolderWindows.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <cstddef>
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

// Cuts the running program's full path at its last slash of either kind, so C:\t\a.exe gives C:\t.
// No separator is left at the end, so callers add their own.
std::wstring ProgramFolderW() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring file(path, n);
  return file.substr(0, file.find_last_of(L"\\/"));
}

std::string Narrow(const std::wstring& text) { return Utf8FromWide(text); }

// Binary mode keeps line ends and 0x1A bytes as they are, and the stream buffer iterators skip no
// white space. A file that cannot be opened gives an empty vector, which the size assertions of
// the tests catch.
TBytes ReadAll(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The problem the check finds in the file at this path, opened as LoadLibraryFrom opens it.
std::string ProblemOfFile(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  // This text is neither the empty string nor one of the expected reasons, so a comparison with
  // either fails and shows that the file was never examined.
  if (file == INVALID_HANDLE_VALUE) return "not opened";
  // An empty string means that the check found nothing wrong.
  const std::string problem = LibraryFileProblem(file);
  CloseHandle(file);
  return problem;
}

// The problem the check finds in a file holding these bytes.
std::string ProblemOf(const TBytes& bytes) {
  // The folder object lives until the result has been computed, and by then ProblemOfFile has
  // closed its handle on the file inside.
  const TTempFolderWindows folder(L"whirlix-library-");
  return ProblemOfFile(folder.Write(L"library.dll", bytes));
}

// Copies the value out, because a file offset need not be aligned for T. There is no bounds check:
// offset plus the size of T must lie within the bytes.
template <typename T>
T Get(const TBytes& bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}
// The size of T decides how many bytes are overwritten, so callers spell it out. Arithmetic on a
// WORD gives an int, and a deduced T would then write four bytes and spill into the next field.
template <typename T>
void Put(TBytes& bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The places in the GIF library that the damages change, found as the loader finds them.
struct TLayout {
  size_t Nt = 0;  // the PE signature
  IMAGE_NT_HEADERS Headers{};
  std::vector<IMAGE_SECTION_HEADER> Sections;

  // These helpers turn a field's offset within its structure into an offset in the file. The file
  // header follows the 4-byte signature and is 20 bytes long, so with Nt at 0x80, FileHeader(0) is
  // 0x84 and Optional(0) is 0x98.
  size_t FileHeader(size_t field) const { return Nt + offsetof(IMAGE_NT_HEADERS, FileHeader) + field; }
  size_t Optional(size_t field) const { return Nt + offsetof(IMAGE_NT_HEADERS, OptionalHeader) + field; }
  // The offset of the directory entry itself, which holds the table's address and, sizeof(DWORD)
  // further on, its size. Table() gives the offset of what the entry points to.
  size_t Directory(int index) const {
    return Optional(offsetof(IMAGE_OPTIONAL_HEADER, DataDirectory)) + index * sizeof(IMAGE_DATA_DIRECTORY);
  }
  // The section table starts where the optional header ends by its stated size, so Headers must be
  // filled in before this is called. Section headers are 40 bytes each: index 1 lies 40 bytes
  // after index 0.
  size_t Section(size_t index, size_t field) const {
    return Optional(Headers.FileHeader.SizeOfOptionalHeader) + index * sizeof(IMAGE_SECTION_HEADER) + field;
  }
  // Read from the headers saved in the layout, so a change already made to the bytes does not show
  // here.
  IMAGE_DATA_DIRECTORY DirectoryOf(int index) const { return Headers.OptionalHeader.DataDirectory[index]; }
  // The section whose bytes end last in the file.
  size_t LastInFile() const {
    // Starts from section 0, so there must be at least one section. Of sections that end at the
    // same place the first is kept.
    size_t last = 0;
    for (size_t i = 0; i < Sections.size(); ++i)
      if (Sections[i].PointerToRawData + Sections[i].SizeOfRawData >
          Sections[last].PointerToRawData + Sections[last].SizeOfRawData)
        last = i;
    return last;
  }
  // The first section without code that holds bytes of the file.
  size_t DataSection() const {
    // A section of uninitialised data has no bytes in the file and is passed over. If no section
    // fits, the answer is index 0.
    for (size_t i = 0; i < Sections.size(); ++i)
      if ((Sections[i].Characteristics & IMAGE_SCN_MEM_EXECUTE) == 0 && Sections[i].SizeOfRawData != 0) return i;
    return 0;
  }
  // Turns an address relative to the image's start into a file offset. With a section at 0x1000
  // whose bytes start at 0x400 in the file, 0x1010 becomes 0x410. Only the part backed by file
  // bytes counts, not a zero-filled tail.
  size_t FileOffset(uint64_t rva) const {
    for (const IMAGE_SECTION_HEADER& s : Sections)
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
        return s.PointerToRawData + (rva - s.VirtualAddress);
    // The ASSERT macros work only in functions returning void. This one marks the test as failed
    // and lets it run on with offset 0.
    ADD_FAILURE() << "no section holds " << rva;
    return 0;
  }
  // Thread-local storage tables hold full virtual addresses instead of relative ones, so the
  // preferred image base is taken off first.
  size_t FileOffsetOfAddress(uint64_t address) const { return FileOffset(address - Headers.OptionalHeader.ImageBase); }
  size_t Table(int index) const { return FileOffset(DirectoryOf(index).VirtualAddress); }
  uint32_t SizeOfImage() const { return Headers.OptionalHeader.SizeOfImage; }
};

// Trusts the headers it reads, so it must be given the undamaged library. Nt comes first, then
// Headers, then the sections, because Section() computes its offsets from the other two.
TLayout LayoutOf(const TBytes& bytes) {
  TLayout layout;
  layout.Nt = Get<IMAGE_DOS_HEADER>(bytes, 0).e_lfanew;
  layout.Headers = Get<IMAGE_NT_HEADERS>(bytes, layout.Nt);
  for (size_t i = 0; i < layout.Headers.FileHeader.NumberOfSections; ++i)
    layout.Sections.push_back(Get<IMAGE_SECTION_HEADER>(bytes, layout.Section(i, 0)));
  return layout;
}

// Read from disk once and shared by the tests. They change copies of it, never this vector.
const TBytes& GifLibrary() {
  static const TBytes bytes = ReadAll(ProgramFolderW() + L"\\hrefgf32.dll");
  return bytes;
}

// Far outside any image: an offset no section of the GIF library comes near.
constexpr DWORD kFarAway = 0x7fff0000;

TEST(LibraryFile, TheGifLibraryPasses) {
  // Fails at once if the library is not beside the program, and makes sure that a cut at 4096
  // bytes really shortens it.
  ASSERT_GT(GifLibrary().size(), 4096u);
  EXPECT_EQ(ProblemOf(GifLibrary()), "");
}

// No false alarm: the system's libraries the program loads, and every library this program has
// loaded (the loader got past them), pass.
TEST(LibraryFile, TheSystemsLibrariesPass) {
  wchar_t system[MAX_PATH];
  // The length returned leaves out the terminating null, so it can serve below as the string's
  // length.
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_GT(n, 0u);
  for (const wchar_t* name : {L"kernel32.dll", L"user32.dll", L"gdi32.dll", L"shell32.dll", L"ntdll.dll"}) {
    const std::wstring path = std::wstring(system, n) + L"\\" + name;
    EXPECT_EQ(ProblemOfFile(path), "") << Narrow(path);
  }
}

TEST(LibraryFile, EveryLibraryThisProgramRunsOnPasses) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
  ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
  // A set, so that a path reported twice is checked once.
  std::set<std::wstring> files;
  MODULEENTRY32W module{};
  // Module32FirstW fails unless the structure's size is filled in beforehand.
  module.dwSize = sizeof module;
  for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module))
    files.insert(module.szExePath);
  CloseHandle(snapshot);
  // Guards against a listing that broke off early, which would let the loop below pass with next
  // to nothing checked.
  ASSERT_GE(files.size(), 4u);
  for (const std::wstring& file : files) {
    const std::string problem = ProblemOfFile(file);
    // The program itself is no library; every other module is.
    if (file.ends_with(L".exe")) EXPECT_EQ(problem, "it is not a shared library") << Narrow(file);
    else EXPECT_EQ(problem, "") << Narrow(file);
  }
}

// One way of spoiling the library and the exact reason it must be refused for. Name becomes part
// of a test name, so it may hold only letters and digits and must be unique.
struct TDamage {
  const char* Name;
  // Changes a copy of the library in place. The layout describes the undamaged bytes, so its
  // offsets still hold after an earlier change in the same function.
  std::function<void(TBytes&, const TLayout&)> Apply;
  const char* Problem;
};

// The check returns a single reason, so a damage should leave the rest of the file sound.
// Otherwise another reason might be reported in place of the expected one.
const TDamage kDamages[] = {
    {"Empty", [](TBytes& b, const TLayout&) { b.clear(); }, "it is too short to be a library"},
    {"Text", [](TBytes& b, const TLayout&) { b.assign(5000, 'x'); }, "it is not a library"},
    {"CutAt4096", [](TBytes& b, const TLayout&) { b.resize(4096); }, "a section lies outside the file"},
    {"CutOneByteShortOfTheLastSection",
     [](TBytes& b, const TLayout& l) {
       const IMAGE_SECTION_HEADER& last = l.Sections[l.LastInFile()];
       // With the last section's bytes at 0x5000 and 0x200 long, the file ends at 0x51ff instead
       // of 0x5200.
       b.resize(last.PointerToRawData + last.SizeOfRawData - 1);
     },
     "a section lies outside the file"},
    {"PeHeaderOffsetPastTheEnd",
     [](TBytes& b, const TLayout&) {
       // The offset itself is inside the file, and the 4-byte signature would still fit, but the
       // headers behind it would not.
       Put<LONG>(b, offsetof(IMAGE_DOS_HEADER, e_lfanew), static_cast<LONG>(b.size() - 8));
     },
     "its headers lie outside the file"},
    {"PeHeaderOffsetNegative",
     [](TBytes& b, const TLayout&) { Put<LONG>(b, offsetof(IMAGE_DOS_HEADER, e_lfanew), -64); },
     "its headers lie outside the file"},
    {"NoPeSignature", [](TBytes& b, const TLayout& l) { Put<DWORD>(b, l.Nt, IMAGE_NT_SIGNATURE ^ 0xff); },
     "it is not a library"},
    {"AnotherProcessor",
     [](TBytes& b, const TLayout& l) {
       Put<WORD>(b, l.FileHeader(offsetof(IMAGE_FILE_HEADER, Machine)), IMAGE_FILE_MACHINE_ARM64);
     },
     "it is a library for another kind of processor"},
    {"TheOtherOptionalHeader",
     [](TBytes& b, const TLayout& l) {
       // A 64-bit build writes the 32-bit mark and a 32-bit build the 64-bit one. The processor
       // field stays right, so only this mark gives the mismatch away.
       Put<WORD>(b, l.Optional(0), sizeof(void*) == 8 ? IMAGE_NT_OPTIONAL_HDR32_MAGIC : IMAGE_NT_OPTIONAL_HDR64_MAGIC);
     },
     "it is a library for another kind of processor"},
    {"AProgramNotALibrary",
     [](TBytes& b, const TLayout& l) {
       const size_t at = l.FileHeader(offsetof(IMAGE_FILE_HEADER, Characteristics));
       // Clears the one flag that marks a shared library and keeps the others.
       Put<WORD>(b, at, Get<WORD>(b, at) & ~IMAGE_FILE_DLL);
     },
     "it is not a shared library"},
    {"OptionalHeaderLongerThanItsDirectories",
     [](TBytes& b, const TLayout& l) {
       const size_t at = l.FileHeader(offsetof(IMAGE_FILE_HEADER, SizeOfOptionalHeader));
       // Eight bytes are the size of one directory entry, so the stated length no longer agrees
       // with the number of directories the header gives.
       Put<WORD>(b, at, Get<WORD>(b, at) + 8);
     },
     "its headers are damaged"},
    {"SectionTablePastTheHeaders",
     [](TBytes& b, const TLayout& l) {
       // 65,535 section headers of 40 bytes would take 2,621,400 bytes.
       Put<WORD>(b, l.FileHeader(offsetof(IMAGE_FILE_HEADER, NumberOfSections)), 0xffff);
     },
     "its headers lie outside the file"},
    {"HeadersLongerThanTheFile",
     [](TBytes& b, const TLayout& l) {
       Put<DWORD>(b, l.Optional(offsetof(IMAGE_OPTIONAL_HEADER, SizeOfHeaders)), static_cast<DWORD>(b.size() + 1));
       // The image is enlarged as well, so that the headers still fit into it and exceed only the
       // file, by one byte.
       Put<DWORD>(b, l.Optional(offsetof(IMAGE_OPTIONAL_HEADER, SizeOfImage)), static_cast<DWORD>(b.size() * 2));
     },
     "its headers lie outside the file"},
    {"ASectionPastTheEnd",
     [](TBytes& b, const TLayout& l) {
       // The section keeps its length but now starts exactly where the file ends, so none of its
       // bytes exist.
       Put<DWORD>(b, l.Section(l.LastInFile(), offsetof(IMAGE_SECTION_HEADER, PointerToRawData)),
                  static_cast<DWORD>(b.size()));
     },
     "a section lies outside the file"},
    {"ASectionPastTheImage",
     [](TBytes& b, const TLayout& l) {
       // The image now ends exactly where the section listed last begins, which leaves that
       // section no room.
       Put<DWORD>(b, l.Optional(offsetof(IMAGE_OPTIONAL_HEADER, SizeOfImage)), l.Sections.back().VirtualAddress);
     },
     "a section lies outside the library"},
    {"TwoSectionsInOnePlace",
     [](TBytes& b, const TLayout& l) {
       // Equal start addresses break both rules at once: sections must follow each other in rising
       // order and must not overlap.
       Put<DWORD>(b, l.Section(1, offsetof(IMAGE_SECTION_HEADER, VirtualAddress)), l.Sections[0].VirtualAddress);
     },
     "its sections overlap or are out of order"},
    {"EntryPointInData",
     [](TBytes& b, const TLayout& l) {
       // The address is inside the image and backed by file bytes; it is wrong only because that
       // section is not executable.
       Put<DWORD>(b, l.Optional(offsetof(IMAGE_OPTIONAL_HEADER, AddressOfEntryPoint)),
                  l.Sections[l.DataSection()].VirtualAddress);
     },
     "its entry point lies outside its code"},
    {"ImportTablePastTheImage",
     [](TBytes& b, const TLayout& l) { Put<DWORD>(b, l.Directory(IMAGE_DIRECTORY_ENTRY_IMPORT), l.SizeOfImage() - 4); },
     "its imports lie outside the file"},
    {"AnImportDescriptorsNamePointingOutside",
     [](TBytes& b, const TLayout& l) {
       // Written into the first descriptor, the one at the very start of the import table.
       Put<DWORD>(b, l.Table(IMAGE_DIRECTORY_ENTRY_IMPORT) + offsetof(IMAGE_IMPORT_DESCRIPTOR, Name), kFarAway);
     },
     "an imported library's name lies outside the file"},
    {"AnImportDescriptorsThunksPointingOutside",
     [](TBytes& b, const TLayout& l) {
       Put<DWORD>(b, l.Table(IMAGE_DIRECTORY_ENTRY_IMPORT) + offsetof(IMAGE_IMPORT_DESCRIPTOR, OriginalFirstThunk),
                  kFarAway);
     },
     "an import lies outside the file"},
    {"AnImportByANamePointingOutside",
     [](TBytes& b, const TLayout& l) {
       const auto import = Get<IMAGE_IMPORT_DESCRIPTOR>(b, l.Table(IMAGE_DIRECTORY_ENTRY_IMPORT));
       // The top bit of an entry marks an import by number. kFarAway leaves it clear even in a
       // 32-bit entry, so the value is read as the address of a name.
       Put<ULONG_PTR>(b, l.FileOffset(import.OriginalFirstThunk), kFarAway);
     },
     "an import lies outside the file"},
    // Wine would bind the misspelt name to a stub that ends the program when called.
    {"AnImportedFunctionItsLibraryDoesNotHave",
     [](TBytes& b, const TLayout& l) {
       // Steps through the descriptors to the first whose library is already loaded in this
       // process. A descriptor without a name ends the table.
       for (size_t at = l.Table(IMAGE_DIRECTORY_ENTRY_IMPORT);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
         const auto import = Get<IMAGE_IMPORT_DESCRIPTOR>(b, at);
         ASSERT_NE(import.Name, 0u) << "the GIF library imports from no library this program has loaded";
         if (GetModuleHandleA(reinterpret_cast<const char*>(b.data() + l.FileOffset(import.Name))) == nullptr) continue;
         const auto thunk = Get<ULONG_PTR>(b, l.FileOffset(import.OriginalFirstThunk));
         // An import by number has no name to misspell. A failed assertion leaves only this
         // function, and the test carries on, already marked as failed.
         ASSERT_EQ(thunk & IMAGE_ORDINAL_FLAG, 0u);
         // The entry leads to a two-byte hint with the name right behind it, so a hint at 0x2000
         // puts the first letter at 0x2002.
         b[l.FileOffset(thunk + sizeof(WORD))] = '~';  // the name's first letter
         return;
       }
     },
     "it imports a function its library does not have"},
    {"ARelocationBlockLongerThanTheTable",
     [](TBytes& b, const TLayout& l) {
       // The first block starts where the table does, so a length 8 bytes above the table's own
       // must run past its end.
       Put<DWORD>(b, l.Table(IMAGE_DIRECTORY_ENTRY_BASERELOC) + offsetof(IMAGE_BASE_RELOCATION, SizeOfBlock),
                  l.DirectoryOf(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size + 8);
     },
     "its relocations are damaged"},
    {"ARelocationBlockOfNoLength",
     [](TBytes& b, const TLayout& l) {
       // Blocks are walked by adding each one's length, so a length of zero would keep a reader on
       // the same block for ever.
       Put<DWORD>(b, l.Table(IMAGE_DIRECTORY_ENTRY_BASERELOC) + offsetof(IMAGE_BASE_RELOCATION, SizeOfBlock), 0);
     },
     "its relocations are damaged"},
    {"ARelocationBlockPatchingOutside",
     [](TBytes& b, const TLayout& l) {
       // A block's entries are offsets from this address. Starting at the first byte past the
       // image puts each of them outside, whatever its offset.
       Put<DWORD>(b, l.Table(IMAGE_DIRECTORY_ENTRY_BASERELOC) + offsetof(IMAGE_BASE_RELOCATION, VirtualAddress),
                  l.SizeOfImage());
     },
     "a relocation patches a place outside the library"},
    {"ARelocationOfAnUnknownKind",
     [](TBytes& b, const TLayout& l) {
       // The first entry follows the block's 8-byte header. Its top four bits are the kind and the
       // lower twelve the offset, so 0xf000 is kind 15 at offset 0.
       Put<WORD>(b, l.Table(IMAGE_DIRECTORY_ENTRY_BASERELOC) + sizeof(IMAGE_BASE_RELOCATION), 0xf000);
     },
     "its relocations are damaged"},
    {"RelocationsPastTheImage",
     [](TBytes& b, const TLayout& l) {
       // Changes the directory's size and leaves its address alone: the table starts inside the
       // image and reaches past its end.
       Put<DWORD>(b, l.Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC) + sizeof(DWORD), l.SizeOfImage());
     },
     "its relocations lie outside the file"},
    {"AnExportNamePointingOutside",
     [](TBytes& b, const TLayout& l) {
       const auto exports = Get<IMAGE_EXPORT_DIRECTORY>(b, l.Table(IMAGE_DIRECTORY_ENTRY_EXPORT));
       // AddressOfNames leads to an array of addresses, one for each name; the first of them is
       // replaced.
       Put<DWORD>(b, l.FileOffset(exports.AddressOfNames), kFarAway);
     },
     "its exports lie outside the file"},
    {"AnExportOrdinalPastTheFunctions",
     [](TBytes& b, const TLayout& l) {
       const auto exports = Get<IMAGE_EXPORT_DIRECTORY>(b, l.Table(IMAGE_DIRECTORY_ENTRY_EXPORT));
       // These ordinals are indexes counted from 0 into the function array. With 10 functions the
       // last valid one is 9, and this writes 10.
       Put<WORD>(b, l.FileOffset(exports.AddressOfNameOrdinals), static_cast<WORD>(exports.NumberOfFunctions));
     },
     "its exports lie outside the file"},
    {"ExportArraysLongerThanTheFile",
     [](TBytes& b, const TLayout& l) {
       // At four bytes an entry, 60,000 functions would need an array of 240,000 bytes.
       Put<DWORD>(b, l.Table(IMAGE_DIRECTORY_ENTRY_EXPORT) + offsetof(IMAGE_EXPORT_DIRECTORY, NumberOfFunctions),
                  60000);
     },
     "its exports lie outside the file"},
    {"AnExportPointingOutside",
     [](TBytes& b, const TLayout& l) {
       const auto exports = Get<IMAGE_EXPORT_DIRECTORY>(b, l.Table(IMAGE_DIRECTORY_ENTRY_EXPORT));
       Put<DWORD>(b, l.FileOffset(exports.AddressOfFunctions), l.SizeOfImage() + 16);
     },
     "an export lies outside the library"},
    {"ThreadDataIndexOutside",
     [](TBytes& b, const TLayout& l) {
       // The field holds a full virtual address, so the image base is added. The result is the
       // first address past the image.
       Put<ULONG_PTR>(b, l.Table(IMAGE_DIRECTORY_ENTRY_TLS) + offsetof(IMAGE_TLS_DIRECTORY, AddressOfIndex),
                      l.Headers.OptionalHeader.ImageBase + l.SizeOfImage());
     },
     "its thread-local data are damaged"},
    {"AThreadCallbackInData",
     [](TBytes& b, const TLayout& l) {
       const auto tls = Get<IMAGE_TLS_DIRECTORY>(b, l.Table(IMAGE_DIRECTORY_ENTRY_TLS));
       // The callbacks form an array of full virtual addresses. The first is pointed at a section
       // that is inside the image but not executable.
       Put<ULONG_PTR>(b, l.FileOffsetOfAddress(tls.AddressOfCallBacks),
                      l.Headers.OptionalHeader.ImageBase + l.Sections[l.DataSection()].VirtualAddress);
     },
     "its thread-local data are damaged"},
    {"ResourcesPastTheImage",
     [](TBytes& b, const TLayout& l) {
       // Starts 8 bytes before the image's end and claims 64, so 56 of them lie outside. The next
       // two damages do the same to other directories.
       Put<IMAGE_DATA_DIRECTORY>(b, l.Directory(IMAGE_DIRECTORY_ENTRY_RESOURCE), {l.SizeOfImage() - 8, 64});
     },
     "its resources are damaged"},
    {"LoadConfigurationPastTheImage",
     [](TBytes& b, const TLayout& l) {
       Put<IMAGE_DATA_DIRECTORY>(b, l.Directory(IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG), {l.SizeOfImage() - 8, 64});
     },
     "its load configuration lies outside the file"},
    {"DelayedImportsPastTheImage",
     [](TBytes& b, const TLayout& l) {
       Put<IMAGE_DATA_DIRECTORY>(b, l.Directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT), {l.SizeOfImage() - 8, 64});
     },
     "its delayed imports lie outside the file"},
#if defined(__x86_64__)
    {"AnUnwoundFunctionEndingOutsideTheCode",
     [](TBytes& b, const TLayout& l) {
       // The function keeps its start and now ends at the image's end, beyond the code it belongs
       // to. Only the 64-bit build has these tables here.
       Put<DWORD>(b, l.Table(IMAGE_DIRECTORY_ENTRY_EXCEPTION) + offsetof(IMAGE_RUNTIME_FUNCTION_ENTRY, EndAddress),
                  l.SizeOfImage());
     },
     "its unwind tables are damaged"},
    {"AnUnwindRecordPointingOutside",
     [](TBytes& b, const TLayout& l) {
       Put<DWORD>(b, l.Table(IMAGE_DIRECTORY_ENTRY_EXCEPTION) + offsetof(IMAGE_RUNTIME_FUNCTION_ENTRY, UnwindData),
                  kFarAway);
     },
     "its unwind tables are damaged"},
#endif
};

// googletest finds this by the argument's type, so it must stay in the same namespace as TDamage.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const TDamage& d, std::ostream* os) { *os << d.Name; }

class DamagedLibrary : public testing::TestWithParam<TDamage> {};

TEST_P(DamagedLibrary, IsRefusedWithItsReason) {
  TBytes bytes = GifLibrary();
  // Comes before LayoutOf, which reads the headers without checking that they are there.
  ASSERT_GT(bytes.size(), 4096u);
  // The layout is taken from the untouched library, so the function may even empty its copy.
  GetParam().Apply(bytes, LayoutOf(GifLibrary()));
  EXPECT_EQ(ProblemOf(bytes), GetParam().Problem);
}

// The last argument names the cases after their damage instead of numbering them.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedLibrary, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<TDamage>& info) { return info.param.Name; });

// The library's DOS and PE headers and its section table followed by random bytes, for many
// different random bytes (given one of these, the loader reads and writes through whatever its
// tables say): never let through to the loader.
TEST(LibraryFile, RandomBytesAfterTheHeadersAreRefused) {
  const size_t headers = LayoutOf(GifLibrary()).Headers.OptionalHeader.SizeOfHeaders;
  ASSERT_LT(headers, GifLibrary().size());
  // A fixed seed gives the same bytes on each run. One generator serves all the rounds, so the
  // "seed" in the failure message is a round number, and repeating round 5 means running the
  // rounds before it too.
  std::mt19937 random(7);
  for (int seed = 0; seed < 200; ++seed) {
    TBytes bytes(GifLibrary().begin(), GifLibrary().begin() + static_cast<std::ptrdiff_t>(headers));
    // Back to the full length, so that the sections the headers describe still lie within the file
    // and the random contents have to be judged.
    bytes.resize(GifLibrary().size());
    for (size_t i = headers; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(random());
    // Which table trips first depends on the bytes, so any reason will do.
    EXPECT_NE(ProblemOf(bytes), "") << "seed " << seed;
  }
}

TEST(LibraryFile, OnlyAPlainFileIsLookedAt) {
  const TTempFolderWindows folder(L"whirlix-library-");
  // CreateFileW opens a directory only with the backup flag. The folder bears the library's name,
  // so the name alone cannot tell the two apart.
  const HANDLE directory = CreateFileW(folder.MakeFolder(L"hrefgf32.dll").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(directory, INVALID_HANDLE_VALUE);
  EXPECT_EQ(LibraryFileProblem(directory), "it is not a plain file");
  CloseHandle(directory);

  // The process number keeps test programs running at the same time from claiming the same pipe
  // name.
  const std::wstring pipeName = L"\\\\.\\pipe\\whirlix-library-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  EXPECT_EQ(LibraryFileProblem(pipe), "it is not a plain file");
  CloseHandle(pipe);

  // NUL opens like a file but is a character device.
  const HANDLE device = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  EXPECT_EQ(LibraryFileProblem(device), "it is not a plain file");
  CloseHandle(device);
}

// LoadLibraryFrom itself: the real library loads; a damaged one (random bytes behind its headers
// crashed the loader) fails as a library that will not load does, with the system's error for a
// file that is no image, and nothing of it is loaded.
TEST(LoadLibraryFrom, LoadsTheGifLibrary) {
  const HMODULE module = LoadLibraryFrom(ProgramFolderPath(), "hrefgf32.dll");
  ASSERT_TRUE(LibraryLoaded(module));
  // Finding an exported function by name shows that the module is really usable, beyond having a
  // handle.
  EXPECT_NE(GetProcAddress(module, "an_wtgifstreamdib"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(LoadLibraryFrom, RefusesADamagedLibraryInsteadOfLoadingIt) {
  const TLayout layout = LayoutOf(GifLibrary());
  TBytes random = GifLibrary();
  std::mt19937 bytes(1);
  // The headers stay whole, so the damage begins only where the sections' contents do.
  for (size_t i = layout.Headers.OptionalHeader.SizeOfHeaders; i < random.size(); ++i)
    random[i] = static_cast<uint8_t>(bytes());
  TBytes relocated = GifLibrary();
  Put<DWORD>(relocated, layout.Table(IMAGE_DIRECTORY_ENTRY_BASERELOC) + offsetof(IMAGE_BASE_RELOCATION, VirtualAddress),
             kFarAway);
  const std::pair<const char*, TBytes> libraries[] = {
      {"random bytes behind the headers", random},
      {"cut short", TBytes(GifLibrary().begin(), GifLibrary().begin() + 4096)},
      {"a relocation patching outside", relocated},
  };
  for (const auto& [damage, library] : libraries) {
    // A fresh folder for each library gives each a path of its own.
    const TTempFolderWindows folder(L"whirlix-library-");
    const std::wstring path = folder.Write(L"hrefgf32.dll", library);
    // Cleared so that an error code left by an earlier call cannot pass for the one expected
    // below.
    SetLastError(0);
    const HMODULE module = LoadLibraryFrom(folder.Folder(), "hrefgf32.dll");
    EXPECT_FALSE(LibraryLoaded(module)) << damage;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT)) << damage;
    // Asks by full path, because a bare file name would also match the real library if it were
    // loaded from the program's folder.
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr) << damage;
    // Should a damaged library get loaded after all, it is let go before the next round, so its
    // file does not stay in use.
    if (module != nullptr) FreeLibrary(module);
  }
}

}  // namespace
