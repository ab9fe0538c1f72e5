// The checks of a library file before it is loaded (Win32LibraryFile.h). They follow what the loader
// reads of a DLL: the DOS header and the PE headers it points to, the section table and each
// section's bytes and memory, then the tables the data directories name, as the loader and
// GetProcAddress walk them: the import descriptors with their names and thunk arrays, the
// delayed imports, the relocation blocks and every place they patch, the thread-local data and
// its callbacks, the export arrays, the resource tree (the loader looks for a manifest there),
// the load configuration and, on x86-64, the unwind tables. Every table must lie in one
// section's bytes from the file; every address the loader writes through or calls, in the
// memory of a section (of a code section, for what is called). A function imported from a
// library the program has loaded already must be one that library exports. The debug sections,
// the COFF symbols and the certificate table are not looked at: the loader never reads them.
#include "Win32LibraryFile.h"

#include "LibraryBytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr WORD kMachine = IMAGE_FILE_MACHINE_AMD64;
constexpr WORD kMagic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
#elif defined(__i386__)
constexpr WORD kMachine = IMAGE_FILE_MACHINE_I386;
constexpr WORD kMagic = IMAGE_NT_OPTIONAL_HDR32_MAGIC;
#else
#error "the library check knows x86-64 and i386 libraries only"
#endif
// The headers of this build's kind (PE32+ on x86-64, PE32 on i386).
using TNtHeaders = IMAGE_NT_HEADERS;
using TOptionalHeader = IMAGE_OPTIONAL_HEADER;
using TThunk = ULONG_PTR;  // an import lookup or address table entry
constexpr TThunk kByOrdinal = IMAGE_ORDINAL_FLAG;

// No library of ours comes near this; a larger file is read no further.
constexpr LONGLONG kLargestLibrary = LONGLONG{512} << 20;
// Walks of the loader's lists and arrays stop here at the latest.
constexpr uint64_t kLongestList = 1 << 16;
// The longest name (of a library or an import) looked for.
constexpr uint64_t kLongestName = 4096;
// The resource tree has three levels (type, name, language).
constexpr int kResourceLevels = 3;

bool PowerOfTwo(uint64_t n) { return n != 0 && (n & (n - 1)) == 0; }

class TLibraryImage : private TLibraryBytes {
public:
  explicit TLibraryImage(std::vector<uint8_t> bytes) : TLibraryBytes(std::move(bytes)) {}

  std::string Problem() {
    if (FBytes.size() < sizeof(IMAGE_DOS_HEADER)) return "it is too short to be a library";
    const auto dos = At<IMAGE_DOS_HEADER>(0);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE) return "it is not a library";
    const uint64_t nt = static_cast<uint32_t>(dos.e_lfanew);
    constexpr uint64_t kFixedPart = offsetof(TNtHeaders, OptionalHeader);
    if (!InFile(nt, kFixedPart)) return "its headers lie outside the file";
    if (At<DWORD>(nt) != IMAGE_NT_SIGNATURE) return "it is not a library";
    const auto file = At<IMAGE_FILE_HEADER>(nt + offsetof(TNtHeaders, FileHeader));
    if (file.Machine != kMachine) return "it is a library for another kind of processor";
    if ((file.Characteristics & IMAGE_FILE_DLL) == 0 || (file.Characteristics & IMAGE_FILE_EXECUTABLE_IMAGE) == 0)
      return "it is not a shared library";
    const uint64_t optionalAt = nt + kFixedPart;
    if (!InFile(optionalAt, offsetof(TOptionalHeader, DataDirectory))) return "its headers lie outside the file";
    if (At<WORD>(optionalAt) != kMagic) return "it is a library for another kind of processor";
    std::memcpy(&FHeader, FBytes.data() + optionalAt, offsetof(TOptionalHeader, DataDirectory));
    // The optional header is as long as the file header says, its directories included.
    const uint64_t directories = FHeader.NumberOfRvaAndSizes;
    if (directories > IMAGE_NUMBEROF_DIRECTORY_ENTRIES ||
        file.SizeOfOptionalHeader !=
            offsetof(TOptionalHeader, DataDirectory) + directories * sizeof(IMAGE_DATA_DIRECTORY))
      return "its headers are damaged";
    if (!InFile(optionalAt, file.SizeOfOptionalHeader)) return "its headers lie outside the file";
    std::memcpy(FHeader.DataDirectory, FBytes.data() + optionalAt + offsetof(TOptionalHeader, DataDirectory),
                directories * sizeof(IMAGE_DATA_DIRECTORY));

    if (!PowerOfTwo(FHeader.SectionAlignment) || !PowerOfTwo(FHeader.FileAlignment) ||
        FHeader.FileAlignment > FHeader.SectionAlignment || FHeader.SizeOfImage < FHeader.SizeOfHeaders)
      return "its headers are damaged";
    const uint64_t sectionsAt = optionalAt + file.SizeOfOptionalHeader;
    const uint64_t sectionsLength = uint64_t{file.NumberOfSections} * sizeof(IMAGE_SECTION_HEADER);
    if (file.NumberOfSections == 0) return "it has nothing to load";
    if (!InFile(0, FHeader.SizeOfHeaders) || !Within(FHeader.SizeOfHeaders, sectionsAt, sectionsLength))
      return "its headers lie outside the file";
    for (uint64_t i = 0; i < file.NumberOfSections; ++i) {
      const auto section = At<IMAGE_SECTION_HEADER>(sectionsAt + i * sizeof(IMAGE_SECTION_HEADER));
      if (section.SizeOfRawData != 0 && !InFile(section.PointerToRawData, section.SizeOfRawData))
        return "a section lies outside the file";
      if (section.VirtualAddress < FHeader.SizeOfHeaders || section.VirtualAddress % FHeader.SectionAlignment != 0 ||
          !InImage(section.VirtualAddress, Extent(section)))
        return "a section lies outside the library";
      if (!FSections.empty() && section.VirtualAddress < FSections.back().VirtualAddress + Extent(FSections.back()))
        return "its sections overlap or are out of order";
      FSections.push_back(section);
    }
    if (FHeader.AddressOfEntryPoint != 0 && !InSection(FHeader.AddressOfEntryPoint, 1, IMAGE_SCN_MEM_EXECUTE))
      return "its entry point lies outside its code";

    for (const auto check : {&TLibraryImage::ImportsProblem, &TLibraryImage::DelayedImportsProblem,
                             &TLibraryImage::RelocationsProblem, &TLibraryImage::ThreadDataProblem,
                             &TLibraryImage::ExportsProblem, &TLibraryImage::ResourcesProblem,
                             &TLibraryImage::LoadConfigurationProblem, &TLibraryImage::UnwindTablesProblem}) {
      std::string problem = (this->*check)();
      if (!problem.empty()) return problem;
    }
    return "";
  }

private:
  bool InImage(uint64_t rva, uint64_t length) const { return Within(FHeader.SizeOfImage, rva, length); }

  // The memory a section takes: its virtual size, or when that is not given its bytes in the file.
  static uint64_t Extent(const IMAGE_SECTION_HEADER& section) {
    return section.Misc.VirtualSize != 0 ? section.Misc.VirtualSize : section.SizeOfRawData;
  }
  // The part of it the file fills.
  static uint64_t Filled(const IMAGE_SECTION_HEADER& section) {
    return std::min<uint64_t>(section.SizeOfRawData, Extent(section));
  }
  // The file offset of [rva, rva + length) of the loaded image, where one section's bytes from
  // the file hold all of it.
  std::optional<uint64_t> FileOffset(uint64_t rva, uint64_t length) const {
    for (const IMAGE_SECTION_HEADER& section : FSections)
      if (rva >= section.VirtualAddress && Within(Filled(section), rva - section.VirtualAddress, length))
        return section.PointerToRawData + (rva - section.VirtualAddress);
    return std::nullopt;
  }
  // Whether [rva, rva + length) lies in the memory of one section with all of these characteristics.
  bool InSection(uint64_t rva, uint64_t length, DWORD characteristics = 0) const {
    for (const IMAGE_SECTION_HEADER& section : FSections)
      if (rva >= section.VirtualAddress && Within(Extent(section), rva - section.VirtualAddress, length))
        return (section.Characteristics & characteristics) == characteristics;
    return false;
  }
  // The image offset of an address the file gives at the library's preferred base.
  std::optional<uint64_t> RvaOf(uint64_t address) const {
    if (address < FHeader.ImageBase || address - FHeader.ImageBase >= FHeader.SizeOfImage) return std::nullopt;
    return address - FHeader.ImageBase;
  }
  // Whether a string ending in a zero starts at rva, the whole of it in one section's bytes.
  bool StringFits(uint64_t rva) const {
    for (const IMAGE_SECTION_HEADER& section : FSections)
      if (rva >= section.VirtualAddress && rva - section.VirtualAddress < Filled(section)) {
        const uint64_t into = rva - section.VirtualAddress;
        const uint64_t room = std::min(Filled(section) - into, kLongestName);
        return std::memchr(FBytes.data() + section.PointerToRawData + into, 0, room) != nullptr;
      }
    return false;
  }
  IMAGE_DATA_DIRECTORY Directory(int index) const { return FHeader.DataDirectory[index]; }
  static bool Present(const IMAGE_DATA_DIRECTORY& directory) {
    return directory.VirtualAddress != 0 || directory.Size != 0;
  }

  // The number of entries of a thunk array (the one that ends it not counted), every entry and the
  // end within the file and every name it imports by within the file; nullopt when not.
  std::optional<uint64_t> ThunksFit(uint64_t rva) const {
    for (uint64_t n = 0; n < kLongestList; ++n) {
      const std::optional<uint64_t> at = FileOffset(rva + n * sizeof(TThunk), sizeof(TThunk));
      if (!at) return std::nullopt;
      const TThunk thunk = At<TThunk>(*at);
      if (thunk == 0) return n;
      if ((thunk & kByOrdinal) != 0) continue;
      // By name: a hint, then the name; the loader takes the low 31 bits as the offset.
      if (thunk > 0x7fffffff || !FileOffset(thunk, sizeof(WORD)) || !StringFits(thunk + sizeof(WORD)))
        return std::nullopt;
    }
    return std::nullopt;
  }

  std::string ImportsProblem() const {
    const IMAGE_DATA_DIRECTORY directory = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (!Present(directory)) return "";
    if (!FileOffset(directory.VirtualAddress, directory.Size)) return "its imports lie outside the file";
    for (uint64_t i = 0;; ++i) {
      const uint64_t rva = directory.VirtualAddress + i * sizeof(IMAGE_IMPORT_DESCRIPTOR);
      const std::optional<uint64_t> at = FileOffset(rva, sizeof(IMAGE_IMPORT_DESCRIPTOR));
      if (!at || i >= kLongestList) return "its imports lie outside the file";
      const auto import = At<IMAGE_IMPORT_DESCRIPTOR>(*at);
      // The loader stops at the first descriptor without a name or an address table.
      if (import.Name == 0 || import.FirstThunk == 0) return "";
      if (!StringFits(import.Name)) return "an imported library's name lies outside the file";
      const uint64_t lookup = import.OriginalFirstThunk != 0 ? import.OriginalFirstThunk : import.FirstThunk;
      const std::optional<uint64_t> count = ThunksFit(lookup);
      if (!count) return "an import lies outside the file";
      // The address table the loader fills in, as long as the lookup table.
      if (!FileOffset(import.FirstThunk, (*count + 1) * sizeof(TThunk))) return "an import lies outside the file";
      if (!ImportsResolve(import.Name, lookup, *count)) return "it imports a function its library does not have";
    }
  }

  // Whether every function imported from a library the program has already loaded is one that
  // library exports. Wine binds a function it cannot find to a stub that ends the program when
  // called (a letter changed in an imported name did that from the library's entry point); the
  // system would refuse the library instead. A library not loaded yet is left to the loader.
  bool ImportsResolve(uint64_t nameRva, uint64_t lookup, uint64_t count) const {
    const auto text = [&](uint64_t rva) {
      return reinterpret_cast<const char*>(FBytes.data() + *FileOffset(rva, 1));  // StringFits holds
    };
    const HMODULE library = GetModuleHandleA(text(nameRva));
    if (library == nullptr) return true;
    for (uint64_t n = 0; n < count; ++n) {
      const TThunk thunk = At<TThunk>(*FileOffset(lookup + n * sizeof(TThunk), sizeof(TThunk)));
      const char* function = (thunk & kByOrdinal) != 0 ? reinterpret_cast<const char*>(thunk & 0xffff)
                                                         : text(thunk + sizeof(WORD));
      if (GetProcAddress(library, function) == nullptr) return false;
    }
    return true;
  }

  std::string DelayedImportsProblem() const {
    const IMAGE_DATA_DIRECTORY directory = Directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
    if (!Present(directory)) return "";
    constexpr const char* kOutside = "its delayed imports lie outside the file";
    if (!FileOffset(directory.VirtualAddress, directory.Size)) return kOutside;
    for (uint64_t i = 0;; ++i) {
      const uint64_t rva = directory.VirtualAddress + i * sizeof(IMAGE_DELAYLOAD_DESCRIPTOR);
      const std::optional<uint64_t> at = FileOffset(rva, sizeof(IMAGE_DELAYLOAD_DESCRIPTOR));
      if (!at || i >= kLongestList) return kOutside;
      const auto import = At<IMAGE_DELAYLOAD_DESCRIPTOR>(*at);
      if (import.DllNameRVA == 0) return "";
      // The oldest kind gives addresses at the preferred base instead of offsets.
      const bool offsets = (import.Attributes.AllAttributes & 1) != 0;
      const auto rvaOf = [&](uint64_t value) -> std::optional<uint64_t> {
        if (offsets) return value;
        return RvaOf(value);
      };
      const std::optional<uint64_t> name = rvaOf(import.DllNameRVA), module = rvaOf(import.ModuleHandleRVA),
                                    addresses = rvaOf(import.ImportAddressTableRVA),
                                    names = rvaOf(import.ImportNameTableRVA);
      if (!name || !StringFits(*name)) return "an imported library's name lies outside the file";
      if (!module || !InSection(*module, sizeof(HMODULE)) || !addresses || !names) return kOutside;
      const std::optional<uint64_t> count = ThunksFit(*names);
      if (!count || !FileOffset(*addresses, *count * sizeof(TThunk))) return kOutside;
    }
  }

  // Every block within the directory, every place it patches within a section's memory.
  std::string RelocationsProblem() const {
    const IMAGE_DATA_DIRECTORY directory = Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC);
    if (!Present(directory)) return "";
    constexpr const char* kDamaged = "its relocations are damaged";
    const std::optional<uint64_t> start = FileOffset(directory.VirtualAddress, directory.Size);
    if (!start) return "its relocations lie outside the file";
    for (uint64_t offset = 0; offset < directory.Size;) {
      if (!Within(directory.Size, offset, sizeof(IMAGE_BASE_RELOCATION))) return kDamaged;
      const auto block = At<IMAGE_BASE_RELOCATION>(*start + offset);
      if (block.SizeOfBlock < sizeof(IMAGE_BASE_RELOCATION) || block.SizeOfBlock % sizeof(WORD) != 0 ||
          !Within(directory.Size, offset, block.SizeOfBlock))
        return kDamaged;
      const uint64_t entries = (block.SizeOfBlock - sizeof(IMAGE_BASE_RELOCATION)) / sizeof(WORD);
      for (uint64_t i = 0; i < entries; ++i) {
        const WORD entry = At<WORD>(*start + offset + sizeof(IMAGE_BASE_RELOCATION) + i * sizeof(WORD));
        const uint64_t place = uint64_t{block.VirtualAddress} + (entry & 0xfff);
        uint64_t width = 0;
        switch (entry >> 12) {
          case IMAGE_REL_BASED_ABSOLUTE: continue;
          case IMAGE_REL_BASED_HIGH: case IMAGE_REL_BASED_LOW: width = 2; break;
          case IMAGE_REL_BASED_HIGHADJ:
            width = 2;
            ++i;  // the low half of the adjustment
            if (i >= entries) return kDamaged;
            break;
          case IMAGE_REL_BASED_HIGHLOW: width = 4; break;
          case IMAGE_REL_BASED_DIR64: width = 8; break;
          default: return kDamaged;  // none of this processor's
        }
        if (!InSection(place, width)) return "a relocation patches a place outside the library";
      }
      offset += block.SizeOfBlock;
    }
    return "";
  }

  // The thread-local data's template, its index and its callbacks, which the loader calls before
  // the entry point.
  std::string ThreadDataProblem() const {
    const IMAGE_DATA_DIRECTORY directory = Directory(IMAGE_DIRECTORY_ENTRY_TLS);
    if (!Present(directory)) return "";
    constexpr const char* kDamaged = "its thread-local data are damaged";
    const std::optional<uint64_t> at =
        FileOffset(directory.VirtualAddress, std::max<uint64_t>(directory.Size, sizeof(IMAGE_TLS_DIRECTORY)));
    if (!at) return kDamaged;
    const auto tls = At<IMAGE_TLS_DIRECTORY>(*at);
    if (tls.StartAddressOfRawData != 0 || tls.EndAddressOfRawData != 0) {
      const std::optional<uint64_t> first = RvaOf(tls.StartAddressOfRawData);
      if (!first || tls.EndAddressOfRawData < tls.StartAddressOfRawData ||
          !InSection(*first, tls.EndAddressOfRawData - tls.StartAddressOfRawData))
        return kDamaged;
    }
    if (tls.AddressOfIndex != 0) {
      const std::optional<uint64_t> index = RvaOf(tls.AddressOfIndex);
      if (!index || !InSection(*index, sizeof(DWORD))) return kDamaged;
    }
    if (tls.AddressOfCallBacks != 0) {
      const std::optional<uint64_t> callbacks = RvaOf(tls.AddressOfCallBacks);
      if (!callbacks) return kDamaged;
      for (uint64_t n = 0;; ++n) {
        const std::optional<uint64_t> entry = FileOffset(*callbacks + n * sizeof(ULONG_PTR), sizeof(ULONG_PTR));
        if (!entry || n >= kLongestList) return kDamaged;
        const ULONG_PTR callback = At<ULONG_PTR>(*entry);
        if (callback == 0) break;
        const std::optional<uint64_t> code = RvaOf(callback);
        if (!code || !InSection(*code, 1, IMAGE_SCN_MEM_EXECUTE)) return kDamaged;
      }
    }
    return "";
  }

  // What GetProcAddress reads: the three arrays, every name, and every forwarder's text.
  std::string ExportsProblem() const {
    const IMAGE_DATA_DIRECTORY directory = Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (!Present(directory)) return "";
    constexpr const char* kOutside = "its exports lie outside the file";
    const std::optional<uint64_t> at =
        FileOffset(directory.VirtualAddress, std::max<uint64_t>(directory.Size, sizeof(IMAGE_EXPORT_DIRECTORY)));
    if (!at) return kOutside;
    const auto exports = At<IMAGE_EXPORT_DIRECTORY>(*at);
    if (exports.NumberOfFunctions > kLongestList || exports.NumberOfNames > kLongestList ||
        (exports.Name != 0 && !StringFits(exports.Name)))
      return kOutside;
    const uint64_t count = exports.NumberOfFunctions, named = exports.NumberOfNames;
    const std::optional<uint64_t> functions = FileOffset(exports.AddressOfFunctions, count * 4);
    const std::optional<uint64_t> names = FileOffset(exports.AddressOfNames, named * 4);
    const std::optional<uint64_t> ordinals = FileOffset(exports.AddressOfNameOrdinals, named * 2);
    if ((count != 0 && !functions) || (named != 0 && (!names || !ordinals)))
      return kOutside;
    for (uint64_t i = 0; i < named; ++i)
      if (!StringFits(At<DWORD>(*names + 4 * i)) || At<WORD>(*ordinals + 2 * i) >= count)
        return kOutside;
    for (uint64_t i = 0; i < count; ++i) {
      const DWORD function = At<DWORD>(*functions + 4 * i);
      if (function == 0) continue;  // an ordinal left unused
      const bool forwarded =
          function >= directory.VirtualAddress && function - directory.VirtualAddress < directory.Size;
      if (forwarded ? !StringFits(function) : !InSection(function, 1)) return "an export lies outside the library";
    }
    return "";
  }

  // The tree of directories and the data it leads to: the loader looks up the library's manifest
  // in it.
  std::string ResourcesProblem() const {
    const IMAGE_DATA_DIRECTORY directory = Directory(IMAGE_DIRECTORY_ENTRY_RESOURCE);
    if (!Present(directory)) return "";
    const std::optional<uint64_t> start = FileOffset(directory.VirtualAddress, directory.Size);
    uint64_t visited = 0;
    if (!start || !ResourceTreeFits(*start, directory.Size, 0, 0, visited)) return "its resources are damaged";
    return "";
  }
  bool ResourceTreeFits(uint64_t start, uint64_t size, uint64_t offset, int level, uint64_t& visited) const {
    if (level >= kResourceLevels || !Within(size, offset, sizeof(IMAGE_RESOURCE_DIRECTORY))) return false;
    const auto node = At<IMAGE_RESOURCE_DIRECTORY>(start + offset);
    const uint64_t count = uint64_t{node.NumberOfNamedEntries} + node.NumberOfIdEntries;
    const uint64_t entriesAt = offset + sizeof(IMAGE_RESOURCE_DIRECTORY);
    if (!Within(size, entriesAt, count * sizeof(IMAGE_RESOURCE_DIRECTORY_ENTRY))) return false;
    for (uint64_t i = 0; i < count; ++i) {
      if (++visited > kLongestList) return false;
      const auto entry =
          At<IMAGE_RESOURCE_DIRECTORY_ENTRY>(start + entriesAt + i * sizeof(IMAGE_RESOURCE_DIRECTORY_ENTRY));
      if (i < node.NumberOfNamedEntries) {
        // A name: its length in characters, then the characters.
        if (!entry.NameIsString || !Within(size, entry.NameOffset, sizeof(WORD))) return false;
        const uint64_t length = At<WORD>(start + entry.NameOffset) * uint64_t{sizeof(WCHAR)};
        if (!Within(size, entry.NameOffset + sizeof(WORD), length)) return false;
      }
      if (entry.DataIsDirectory) {
        if (!ResourceTreeFits(start, size, entry.OffsetToDirectory, level + 1, visited)) return false;
      } else {
        if (!Within(size, entry.OffsetToData, sizeof(IMAGE_RESOURCE_DATA_ENTRY))) return false;
        const auto data = At<IMAGE_RESOURCE_DATA_ENTRY>(start + entry.OffsetToData);
        if (!FileOffset(data.OffsetToData, data.Size)) return false;
      }
    }
    return true;
  }

  // The load configuration, as long as both the directory and the structure itself say, and the
  // places the loader writes or reads through it.
  std::string LoadConfigurationProblem() const {
    const IMAGE_DATA_DIRECTORY directory = Directory(IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG);
    if (!Present(directory)) return "";
    constexpr const char* kOutside = "its load configuration lies outside the file";
    const std::optional<uint64_t> sizeAt = FileOffset(directory.VirtualAddress, sizeof(DWORD));
    if (!sizeAt) return kOutside;
    const uint64_t length = std::max<uint64_t>(directory.Size, At<DWORD>(*sizeAt));
    const std::optional<uint64_t> at = FileOffset(directory.VirtualAddress, length);
    if (!at) return kOutside;
    IMAGE_LOAD_CONFIG_DIRECTORY configuration{};
    std::memcpy(&configuration, FBytes.data() + *at, std::min<uint64_t>(length, sizeof configuration));
    const auto covers = [&](size_t fieldEnd) { return length >= fieldEnd; };
    if (covers(offsetof(IMAGE_LOAD_CONFIG_DIRECTORY, SecurityCookie) + sizeof(configuration.SecurityCookie)) &&
        configuration.SecurityCookie != 0) {
      const std::optional<uint64_t> cookie = RvaOf(configuration.SecurityCookie);
      if (!cookie || !InSection(*cookie, sizeof(ULONG_PTR))) return kOutside;
    }
#if defined(__i386__)
    // The handlers of structured exceptions the system accepts, which it looks through.
    if (covers(offsetof(IMAGE_LOAD_CONFIG_DIRECTORY, SEHandlerCount) + sizeof(configuration.SEHandlerCount)) &&
        configuration.SEHandlerCount != 0) {
      const std::optional<uint64_t> table = RvaOf(configuration.SEHandlerTable);
      if (configuration.SEHandlerCount > kLongestList || !table ||
          !FileOffset(*table, uint64_t{configuration.SEHandlerCount} * sizeof(DWORD)))
        return kOutside;
    }
#endif
    return "";
  }

  // On x86-64 the system unwinds a thread's stack through these tables: every function's range in
  // code (one may be empty), every unwind record (its codes, its handler or the function it continues) in the file.
  std::string UnwindTablesProblem() const {
#if defined(__x86_64__)
    const IMAGE_DATA_DIRECTORY directory = Directory(IMAGE_DIRECTORY_ENTRY_EXCEPTION);
    if (!Present(directory)) return "";
    constexpr const char* kDamaged = "its unwind tables are damaged";
    const std::optional<uint64_t> start = FileOffset(directory.VirtualAddress, directory.Size);
    if (!start || directory.Size % sizeof(IMAGE_RUNTIME_FUNCTION_ENTRY) != 0) return kDamaged;
    for (uint64_t offset = 0; offset < directory.Size; offset += sizeof(IMAGE_RUNTIME_FUNCTION_ENTRY)) {
      const auto function = At<IMAGE_RUNTIME_FUNCTION_ENTRY>(*start + offset);
      if (function.BeginAddress > function.EndAddress ||  // an empty function has one of no length
          !InSection(function.BeginAddress, function.EndAddress - function.BeginAddress, IMAGE_SCN_MEM_EXECUTE))
        return kDamaged;
      const std::optional<uint64_t> info = FileOffset(function.UnwindData, 4);
      if (!info) return kDamaged;
      // Version and flags, the prologue's size, the number of codes, the frame register.
      const uint8_t flags = FBytes[*info] >> 3, codes = FBytes[*info + 2];
      const uint64_t tail = function.UnwindData + 4 + ((codes + 1u) & ~1u) * 2u;
      if (!FileOffset(function.UnwindData, tail - function.UnwindData)) return kDamaged;
      if ((flags & UNW_FLAG_CHAININFO) != 0) {
        if (!FileOffset(tail, sizeof(IMAGE_RUNTIME_FUNCTION_ENTRY))) return kDamaged;
      } else if ((flags & (UNW_FLAG_EHANDLER | UNW_FLAG_UHANDLER)) != 0) {
        const std::optional<uint64_t> handler = FileOffset(tail, sizeof(DWORD));
        if (!handler || !InSection(At<DWORD>(*handler), 1, IMAGE_SCN_MEM_EXECUTE)) return kDamaged;
      }
    }
#endif
    return "";
  }

  TOptionalHeader FHeader{};
  std::vector<IMAGE_SECTION_HEADER> FSections;
};

}  // namespace

std::string LibraryFileProblem(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return "it is not a plain file";
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information) || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return "it is not a plain file";
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return "it could not be read";
  if (size.QuadPart > kLargestLibrary) return "it is too large to be a library";
  std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
  // Read from its start, whatever the handle's position.
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return "it could not be read";
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
    if (!ReadFile(file, bytes.data() + done, want, &n, nullptr)) return "it could not be read";
    if (n == 0) break;
    done += n;
  }
  bytes.resize(done);
  return TLibraryImage(std::move(bytes)).Problem();
}
