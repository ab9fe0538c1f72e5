// The checks of a library file before it is loaded (LinuxLibraryFile.h). They follow what the dynamic
// loader reads of a shared object: the file header, the program headers, the segments it maps,
// the dynamic section and the tables that section names (strings, symbols, hash tables, symbol
// versions, relocations), every one within the file, and every place a relocation writes within
// the memory the segments take. Section headers are not looked at: the loader never reads them.
#include "LinuxLibraryFile.h"

#include "LibraryBytes.h"

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using TEhdr = ElfW(Ehdr);
using TPhdr = ElfW(Phdr);
using TDyn = ElfW(Dyn);
using TSym = ElfW(Sym);
using TRela = ElfW(Rela);
using TRel = ElfW(Rel);
using TAddr = ElfW(Addr);

#if defined(__x86_64__)
constexpr int kMachine = EM_X86_64;
#elif defined(__i386__)
constexpr int kMachine = EM_386;
#elif defined(__aarch64__)
constexpr int kMachine = EM_AARCH64;
#else
constexpr int kMachine = -1;  // not checked
#endif
// A process can map only libraries of its own word size and byte order, so both come from this
// build.
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
// No library of ours comes near this; a larger file is read no further.
constexpr off_t kLargestLibrary = off_t{512} << 20;
// Walks of the loader's linked lists stop here at the latest.
constexpr int kLongestList = 1 << 16;

// The kinds of dynamic entries the loader knows; an entry of another kind means the section is
// not what it seems.
bool KnownTag(int64_t tag) {
  // These tags are dense from 0, so DynamicProblem can use them as array indexes; the extensions
  // below have large, scattered values and are matched one by one.
  if (tag >= 0 && tag < DT_NUM) return true;
  switch (tag) {
    case DT_GNU_HASH: case DT_VERSYM: case DT_RELACOUNT: case DT_RELCOUNT: case DT_FLAGS_1:
    case DT_VERDEF: case DT_VERDEFNUM: case DT_VERNEED: case DT_VERNEEDNUM: case DT_GNU_PRELINKED:
    case DT_GNU_CONFLICTSZ: case DT_GNU_LIBLISTSZ: case DT_CHECKSUM: case DT_PLTPADSZ: case DT_MOVEENT:
    case DT_MOVESZ: case DT_FEATURE_1: case DT_POSFLAG_1: case DT_SYMINSZ: case DT_SYMINENT:
    case DT_GNU_CONFLICT: case DT_GNU_LIBLIST: case DT_CONFIG: case DT_DEPAUDIT: case DT_AUDIT:
    case DT_PLTPAD: case DT_MOVETAB: case DT_SYMINFO: case DT_AUXILIARY: case DT_FILTER:
#ifdef DT_X86_64_PLT
    case DT_X86_64_PLT: case DT_X86_64_PLTSZ: case DT_X86_64_PLTENT:
#endif
      return true;
    default:
      return false;
  }
}


// Holds one library's bytes and what the checks have learned of them. The checks build on each
// other: the segments come first, then the string table's size, the symbol count and the highest
// version index, each stored in a field that later steps read.
class TLibraryImage : private TLibraryBytes {
public:
  explicit TLibraryImage(std::vector<uint8_t> bytes) : TLibraryBytes(std::move(bytes)) {}

  // Gives the reason for the first check that fails, or "" when none does. The program headers
  // must be walked before the dynamic section is examined, because FileOffset and InMemory answer
  // only from FLoads.
  std::string Problem() {
    if (FBytes.size() < sizeof(TEhdr)) return "it is too short to be a library";
    const TEhdr header = At<TEhdr>(0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "it is not a library";
    if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kData ||
        (kMachine >= 0 && header.e_machine != kMachine))
      return "it is a library for another kind of processor";
    if (header.e_ident[EI_VERSION] != EV_CURRENT || header.e_type != ET_DYN) return "it is not a shared library";
    // The table is walked in steps of sizeof(TPhdr), so an entry size that differs would misread
    // every header after the first.
    if (header.e_phentsize != sizeof(TPhdr) || header.e_phnum == 0 ||
        !InFile(header.e_phoff, uint64_t{header.e_phnum} * sizeof(TPhdr)))
      return "its program headers lie outside the file";
    std::optional<TPhdr> dynamic;
    for (int i = 0; i < header.e_phnum; ++i) {
      const TPhdr segment = At<TPhdr>(header.e_phoff + uint64_t{sizeof(TPhdr)} * i);
      if (segment.p_type == PT_LOAD) {
        // A memory size above the file size is normal: the rest is zero-filled data with no bytes
        // in the file. The last test keeps the segment's end address from passing 64 bits.
        if (segment.p_filesz > segment.p_memsz || !InFile(segment.p_offset, segment.p_filesz) ||
            !Within(UINT64_MAX, segment.p_vaddr, segment.p_memsz))
          return "a segment lies outside the file";
        // Mapping works in whole pages, so address and offset must leave the same remainder. With
        // alignment 0x1000, address 0x2e10 and offset 0x1e10 differ by 0x1000 and pass; offset
        // 0x1e00 leaves 0x10 and fails. The power-of-two test comes first, and it also keeps the
        // remainder right when the subtraction wraps.
        if (segment.p_align > 1 && ((segment.p_align & (segment.p_align - 1)) != 0 ||
                                    (segment.p_vaddr - segment.p_offset) % segment.p_align != 0))
          return "a segment is not aligned";
        // Segments must come in rising address order; one may start exactly where the previous one
        // ends.
        if (!FLoads.empty() && segment.p_vaddr < FLoads.back().p_vaddr + FLoads.back().p_memsz)
          return "its segments overlap or are out of order";
        FLoads.push_back(segment);
      } else if (segment.p_type == PT_DYNAMIC) {
        if (dynamic) return "it has two dynamic sections";
        dynamic = segment;
      } else if (segment.p_type == PT_TLS || segment.p_type == PT_NOTE || segment.p_type == PT_GNU_EH_FRAME ||
                 segment.p_type == PT_INTERP) {
        // Only the file range of these kinds is tested; they are not added to FLoads, so no
        // address is resolved through them.
        if (!InFile(segment.p_offset, segment.p_filesz)) return "a segment lies outside the file";
      }
    }
    if (FLoads.empty()) return "it has nothing to load";
    if (!dynamic) return "it has no dynamic section";
    if (!InFile(dynamic->p_offset, dynamic->p_filesz) || !FileOffset(dynamic->p_vaddr, dynamic->p_filesz))
      return "its dynamic section lies outside the file";
    return DynamicProblem(*dynamic);
  }

private:

  // The file offset of [address, address + length) of the loaded image, where the file holds
  // all of it.
  std::optional<uint64_t> FileOffset(uint64_t address, uint64_t length) const {
    // Measured by p_filesz, so an address in a segment's zero-filled tail has no offset. For a
    // segment at address 0x2000, offset 0x1000 and file size 0x300, address 0x2100 gives 0x1100,
    // while 0x2400 gives nothing. Testing the address against p_vaddr first keeps the subtraction
    // from wrapping.
    for (const TPhdr& load : FLoads)
      if (address >= load.p_vaddr && Within(load.p_filesz, address - load.p_vaddr, length))
        return load.p_offset + (address - load.p_vaddr);
    return std::nullopt;
  }
  // Whether [address, address + length) lies in the memory the segments take, within one segment
  // with all of these flags (PF_X, PF_W).
  bool InMemory(uint64_t address, uint64_t length, uint32_t flags = 0) const {
    // Measured by p_memsz, unlike FileOffset, so zero-filled data counts as well. With flags 0 any
    // segment will do, and a length of 0 passes even at a segment's very end.
    for (const TPhdr& load : FLoads)
      if (address >= load.p_vaddr && Within(load.p_memsz, address - load.p_vaddr, length) &&
          (load.p_flags & flags) == flags)
        return true;
    return false;
  }
  // Testing the start is enough, because DynamicProblem requires the table's last byte to be zero,
  // so a string that starts inside also ends inside. Until FStringSize is set, every offset fails.
  bool InStrings(uint64_t offset) const { return offset < FStringSize; }

  // Collects the dynamic entries first and checks them afterwards, since they may come in any
  // order. The checks then follow their dependence: strings, symbols counted through the hash
  // tables, versions, start-up code, relocations.
  std::string DynamicProblem(const TPhdr& segment) {
    uint64_t entries[DT_NUM] = {};
    bool present[DT_NUM] = {};
    uint64_t gnuHash = 0, versym = 0, verneed = 0, verneedCount = 0, verdef = 0, verdefCount = 0;
    bool hasGnuHash = false, hasVersym = false, hasVerneed = false, hasVerdef = false, ended = false;
    std::vector<uint64_t> names;  // offsets in the string table
    // The division drops an incomplete last entry: with 16-byte entries, 40 bytes give 2.
    const uint64_t count = segment.p_filesz / sizeof(TDyn);
    for (uint64_t i = 0; i < count && !ended; ++i) {
      const TDyn entry = At<TDyn>(segment.p_offset + i * sizeof(TDyn));
      const auto tag = static_cast<int64_t>(entry.d_tag);
      const uint64_t value = entry.d_un.d_val;
      if (tag == DT_NULL) ended = true;
      else if (!KnownTag(tag)) return "its dynamic section has an entry of an unknown kind";
      else if (tag >= 0 && tag < DT_NUM) {
        // A repeated tag leaves its last value here, but each DT_NEEDED offset is kept in names,
        // as a library may need several others. Tags that do not occur stay 0.
        entries[tag] = value;
        present[tag] = true;
        if (tag == DT_NEEDED || tag == DT_SONAME || tag == DT_RPATH || tag == DT_RUNPATH) names.push_back(value);
      } else if (tag == DT_GNU_HASH) hasGnuHash = true, gnuHash = value;
      else if (tag == DT_VERSYM) hasVersym = true, versym = value;
      else if (tag == DT_VERNEED) hasVerneed = true, verneed = value;
      else if (tag == DT_VERNEEDNUM) verneedCount = value;
      else if (tag == DT_VERDEF) hasVerdef = true, verdef = value;
      else if (tag == DT_VERDEFNUM) verdefCount = value;
    }
    if (!ended) return "its dynamic section has no end";
    // Such a library declares that it relocates read-only segments too, so the writable flag is no
    // longer demanded. This must be settled before any relocation is checked.
    if (present[DT_TEXTREL] || (present[DT_FLAGS] && (entries[DT_FLAGS] & DF_TEXTREL) != 0)) FRelocated = 0;
    if (!present[DT_STRTAB] || !present[DT_STRSZ] || !present[DT_SYMTAB]) return "it has no symbol table";
    const std::optional<uint64_t> strings = FileOffset(entries[DT_STRTAB], entries[DT_STRSZ]);
    // The order matters: the offset must exist and the size be nonzero before the last byte can be
    // indexed.
    if (!strings || entries[DT_STRSZ] == 0 || FBytes[*strings + entries[DT_STRSZ] - 1] != 0)
      return "its string table lies outside the file";
    FStringSize = entries[DT_STRSZ];
    for (const uint64_t name : names)
      if (!InStrings(name)) return "a library name lies outside its string table";
    if (present[DT_SYMENT] && entries[DT_SYMENT] != sizeof(TSym)) return "its symbol table is not of this kind";

    // The number of symbols: the loader knows it only from a hash table.
    std::optional<uint64_t> symbols;
    if (hasGnuHash) {
      symbols = GnuHashSymbols(gnuHash);
      if (!symbols) return "its symbol hash table is damaged";
    }
    if (present[DT_HASH]) {
      const std::optional<uint64_t> chains = HashSymbols(entries[DT_HASH]);
      if (!chains) return "its symbol hash table is damaged";
      // With both kinds of table the larger count is used, so counts of 40 and 45 have 45 symbols
      // checked.
      if (!symbols || *chains > *symbols) symbols = chains;
    }
    if (!symbols) return "it has no symbol hash table";
    // The count comes from 32-bit fields plus a bounded chain walk, so this product fits 64 bits
    // even though the limit of 2^24 symbols is tested only afterwards.
    const std::optional<uint64_t> table = FileOffset(entries[DT_SYMTAB], *symbols * sizeof(TSym));
    if (*symbols > (uint64_t{1} << 24) || !table) return "its symbol table lies outside the file";
    for (uint64_t i = 0; i < *symbols; ++i) {
      const TSym symbol = At<TSym>(*table + i * sizeof(TSym));
      if (!InStrings(symbol.st_name)) return "a symbol's name lies outside its string table";
      const int type = ELF64_ST_TYPE(symbol.st_info);
      // Undefined and absolute symbols have no place in the image, and a thread-local value is an
      // offset, not an address. A size of 0 is tested as one byte, because a length of 0 would
      // also pass just past a segment's end.
      if (symbol.st_shndx != SHN_UNDEF && symbol.st_shndx != SHN_ABS && type != STT_TLS &&
          (type == STT_FUNC || type == STT_OBJECT || type == STT_GNU_IFUNC) &&
          !InMemory(symbol.st_value, symbol.st_size == 0 ? 1 : symbol.st_size))
        return "a symbol lies outside the library";
    }
    FSymbols = *symbols;

    // Both version lists must be walked before the per-symbol versions below, since they raise
    // FLastVersion to the limit used there.
    if (hasVerneed && !VersionNeedsFit(verneed, verneedCount)) return "its symbol versions lie outside the file";
    if (hasVerdef && !VersionDefinitionsFit(verdef, verdefCount)) return "its symbol versions lie outside the file";
    if (hasVersym) {
      // Every symbol's version is one the library defines or needs.
      const std::optional<uint64_t> versions = FileOffset(versym, FSymbols * sizeof(ElfW(Versym)));
      if (!versions || (!hasVerneed && !hasVerdef)) return "its symbol versions lie outside the file";
      // The top bit only marks a version as hidden, so 0x8003 means index 3. Indexes 0 and 1 are
      // reserved for local and global symbols and pass because FLastVersion starts at 1.
      for (uint64_t i = 0; i < FSymbols; ++i)
        if ((At<ElfW(Versym)>(*versions + i * sizeof(ElfW(Versym))) & 0x7fff) > FLastVersion)
          return "a symbol names a version the library does not have";
    }

    // One byte is tested because the entry gives only where the code starts, not its length; the
    // segment must be executable.
    for (const int tag : {DT_INIT, DT_FINI})
      if (present[tag] && !InMemory(entries[tag], 1, PF_X)) return "its start-up code lies outside the library";
    // Each array must hold whole addresses: with 8-byte ones, a size of 24 is three entries and 20
    // is refused. A missing size entry counts as 0.
    for (const auto& [array, size] : {std::pair{DT_INIT_ARRAY, DT_INIT_ARRAYSZ}, std::pair{DT_FINI_ARRAY, DT_FINI_ARRAYSZ},
                                     std::pair{DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ}})
      if (present[array] && (entries[size] % sizeof(TAddr) != 0 || !InMemory(entries[array], entries[size])))
        return "its start-up code lies outside the library";

    if (present[DT_RELA]) {
      if (present[DT_RELAENT] && entries[DT_RELAENT] != sizeof(TRela)) return "its relocations are not of this kind";
      if (!RelocationsFit<TRela>(entries[DT_RELA], entries[DT_RELASZ])) return "its relocations are damaged";
    }
    if (present[DT_REL]) {
      if (present[DT_RELENT] && entries[DT_RELENT] != sizeof(TRel)) return "its relocations are not of this kind";
      if (!RelocationsFit<TRel>(entries[DT_REL], entries[DT_RELSZ])) return "its relocations are damaged";
    }
    if (present[DT_JMPREL]) {
      // DT_PLTREL says which record type this table uses. Any other value, including the 0 left by
      // a missing entry, is refused.
      const bool fits = entries[DT_PLTREL] == DT_RELA ? RelocationsFit<TRela>(entries[DT_JMPREL], entries[DT_PLTRELSZ])
                        : entries[DT_PLTREL] == DT_REL ? RelocationsFit<TRel>(entries[DT_JMPREL], entries[DT_PLTRELSZ])
                                                       : false;
      if (!fits) return "its relocations are damaged";
    }
#ifdef DT_RELR
    if (present[DT_RELR] && !RelativeRelocationsFit(entries[DT_RELR], entries[DT_RELRSZ]))
      return "its relocations are damaged";
#endif
    return "";
  }

  // Symbols counted from the GNU hash table: one past the last symbol any chain reaches.
  std::optional<uint64_t> GnuHashSymbols(uint64_t address) const {
    // The table is a 16-byte head, the Bloom filter words, the buckets and then the chains. At
    // address 0x200 with one 8-byte filter word and 3 buckets, the buckets start at 0x218 and the
    // chains at 0x224.
    const std::optional<uint64_t> head = FileOffset(address, 16);
    if (!head) return std::nullopt;
    const uint32_t buckets = At<uint32_t>(*head), first = At<uint32_t>(*head + 4), blooms = At<uint32_t>(*head + 8);
    // A lookup takes the hash modulo the bucket count and masks with the filter count less one, so
    // the first must not be 0 and the second must be a power of two.
    if (buckets == 0 || blooms == 0 || (blooms & (blooms - 1)) != 0) return std::nullopt;
    const uint64_t bucketStart = address + 16 + uint64_t{blooms} * sizeof(TAddr);
    const std::optional<uint64_t> bucketAt = FileOffset(bucketStart, uint64_t{buckets} * 4);
    if (!bucketAt) return std::nullopt;
    uint64_t last = 0;
    // A bucket holds the first symbol of its chain, or 0 when empty, and a chain's symbols are
    // consecutive. The highest bucket value therefore starts the chain that holds the last symbol.
    for (uint32_t i = 0; i < buckets; ++i) last = std::max<uint64_t>(last, At<uint32_t>(*bucketAt + 4 * i));
    // With every bucket empty nothing is hashed, and only the symbols before the first hashed one
    // are counted.
    if (last == 0) return first;
    // Without this test the index symbol - first below would wrap.
    if (last < first) return std::nullopt;
    const uint64_t chainStart = bucketStart + uint64_t{buckets} * 4;
    // A set low bit ends a chain. With first 5 and last 9, chain words that are even for symbols 9
    // and 10 and odd for 11 give a count of 12. The walk gives up after 16 * 65536 steps.
    for (uint64_t symbol = last;; ++symbol) {
      const std::optional<uint64_t> link = FileOffset(chainStart + (symbol - first) * 4, 4);
      if (!link || symbol - last > kLongestList * 16) return std::nullopt;
      if ((At<uint32_t>(*link) & 1) != 0) return symbol + 1;
    }
  }
  // Symbols counted from the System V hash table: its chain count, every link below it.
  std::optional<uint64_t> HashSymbols(uint64_t address) const {
    const std::optional<uint64_t> head = FileOffset(address, 8);
    if (!head) return std::nullopt;
    const uint32_t buckets = At<uint32_t>(*head), chains = At<uint32_t>(*head + 4);
    const std::optional<uint64_t> links = FileOffset(address + 8, (uint64_t{buckets} + chains) * 4);
    if (buckets == 0 || !links) return std::nullopt;
    // Buckets and chains lie back to back and both hold symbol indexes, so one loop covers them. A
    // chain count of 0 always fails, because at least one bucket exists and no index is below 0.
    for (uint64_t i = 0; i < uint64_t{buckets} + chains; ++i)
      if (At<uint32_t>(*links + 4 * i) >= chains) return std::nullopt;
    return chains;
  }

  // Walks a list of lists: each record names a needed library and leads to the versions wanted
  // from it. The next and aux fields are byte distances from the record that holds them, so
  // addresses are advanced step by step, and each record is located in the file before it is read.
  bool VersionNeedsFit(uint64_t address, uint64_t count) {
    for (uint64_t n = 0; n < count; ++n) {
      const std::optional<uint64_t> at = FileOffset(address, sizeof(ElfW(Verneed)));
      if (!at || n >= kLongestList) return false;
      const auto need = At<ElfW(Verneed)>(*at);
      if (!InStrings(need.vn_file)) return false;
      uint64_t aux = address + need.vn_aux;
      for (uint32_t i = 0; i < need.vn_cnt; ++i) {
        const std::optional<uint64_t> auxAt = FileOffset(aux, sizeof(ElfW(Vernaux)));
        if (!auxAt || i >= kLongestList) return false;
        const auto version = At<ElfW(Vernaux)>(*auxAt);
        if (!InStrings(version.vna_name)) return false;
        // vna_other is the index by which the symbol version table refers to this version.
        FLastVersion = std::max<uint64_t>(FLastVersion, version.vna_other & 0x7fff);
        // A distance of 0 marks the last record; following it would read the same one again.
        if (version.vna_next == 0) break;
        aux += version.vna_next;
      }
      // A list that ends must end on the announced record: with count 3, an end at the second
      // record (n = 1) gives 2 == 3 and fails.
      if (need.vn_next == 0) return n + 1 == count;
      address += need.vn_next;
    }
    return true;
  }
  // The same two-level walk as VersionNeedsFit, except that the version index sits in the outer
  // record and the inner ones carry only names.
  bool VersionDefinitionsFit(uint64_t address, uint64_t count) {
    for (uint64_t n = 0; n < count; ++n) {
      const std::optional<uint64_t> at = FileOffset(address, sizeof(ElfW(Verdef)));
      if (!at || n >= kLongestList) return false;
      const auto definition = At<ElfW(Verdef)>(*at);
      FLastVersion = std::max<uint64_t>(FLastVersion, definition.vd_ndx & 0x7fff);
      uint64_t aux = address + definition.vd_aux;
      for (uint32_t i = 0; i < definition.vd_cnt; ++i) {
        const std::optional<uint64_t> auxAt = FileOffset(aux, sizeof(ElfW(Verdaux)));
        if (!auxAt || i >= kLongestList) return false;
        const auto name = At<ElfW(Verdaux)>(*auxAt);
        if (!InStrings(name.vda_name)) return false;
        if (name.vda_next == 0) break;
        aux += name.vda_next;
      }
      if (definition.vd_next == 0) return n + 1 == count;
      address += definition.vd_next;
    }
    return true;
  }

  // Every entry within the file, every place it writes within the library's memory, every
  // symbol it names within the symbol table.
  template <typename TRelocation>
  bool RelocationsFit(uint64_t address, uint64_t size) const {
    if (size % sizeof(TRelocation) != 0) return false;
    const std::optional<uint64_t> at = FileOffset(address, size);
    if (!at) return false;
    for (uint64_t offset = 0; offset < size; offset += sizeof(TRelocation)) {
      const auto relocation = At<TRelocation>(*at + offset);
#if __SIZEOF_POINTER__ == 8
      // The symbol index is the upper 32 bits of r_info here, so 0x0000000500000007 names symbol
      // 5; a 32-bit record keeps it in the upper 24 bits.
      const uint64_t symbol = ELF64_R_SYM(relocation.r_info);
#else
      const uint64_t symbol = ELF32_R_SYM(relocation.r_info);
#endif
      // A relocation without a symbol carries index 0, which passes as long as the table has at
      // least one entry. FSymbols and FRelocated must both be final by now.
      if (symbol >= FSymbols || !InMemory(relocation.r_offset, sizeof(TAddr), FRelocated)) return false;
    }
    return true;
  }
  // The compact relative relocations: an address, then bitmaps of the words after it.
  bool RelativeRelocationsFit(uint64_t address, uint64_t size) const {
    if (size % sizeof(TAddr) != 0) return false;
    const std::optional<uint64_t> at = FileOffset(address, size);
    if (!at) return false;
    uint64_t base = 0;
    bool based = false;
    for (uint64_t offset = 0; offset < size; offset += sizeof(TAddr)) {
      const uint64_t entry = At<TAddr>(*at + offset);
      // An even entry is itself the address of a word to relocate, and the bitmaps that follow
      // start at the word after it.
      if ((entry & 1) == 0) {
        if (!InMemory(entry, sizeof(TAddr), FRelocated)) return false;
        base = entry + sizeof(TAddr);
        based = true;
        continue;
      }
      // A bitmap describes words relative to an earlier address, so it cannot come first.
      if (!based) return false;
      // The lowest bit only marks the entry as a bitmap. With 8-byte words, address 0x3000
      // followed by 0x0b leaves binary 101 after the shift, which stands for the words at 0x3008
      // and 0x3018.
      for (uint64_t bits = entry >> 1, word = 0; bits != 0; bits >>= 1, ++word)
        if ((bits & 1) != 0 && !InMemory(base + word * sizeof(TAddr), sizeof(TAddr), FRelocated)) return false;
      // A bitmap spans 63 words of 8 bytes (31 of 4), whether or not its high bits are set, so
      // base moves from 0x3008 to 0x3200 and a further bitmap continues there.
      base += (8 * sizeof(TAddr) - 1) * sizeof(TAddr);
    }
    return true;
  }

  // The PT_LOAD headers in rising address order, filled by Problem before any address is resolved.
  std::vector<TPhdr> FLoads;
  uint64_t FStringSize = 0;
  // Stays 0 until the symbol table has been checked; RelocationsFit refuses every entry before
  // that.
  uint64_t FSymbols = 0;
  // What a relocation may write to: a writable segment, unless the library says it changes its
  // code as well.
  uint32_t FRelocated = PF_W;
  // The highest version index the library defines or needs.
  uint64_t FLastVersion = 1;
};

}  // namespace

// Reads the whole file into memory and has it checked, giving "" when no problem is found and the
// reason otherwise. pread leaves the descriptor's own position unchanged, and closing it remains
// the caller's task.
std::string LibraryFileProblem(int fd) {
  struct stat file {};
  if (fstat(fd, &file) != 0) return std::strerror(errno);
  if (!S_ISREG(file.st_mode)) return "it is not a regular file";
  // Tested before the buffer is allocated, which limits it to 512 MiB.
  if (file.st_size > kLargestLibrary) return "it is too large to be a library";
  std::vector<uint8_t> bytes(static_cast<size_t>(file.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    // A signal interrupted the call before any byte was read, so the same range is asked for
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    // The file has become shorter since fstat. The resize below then cuts the buffer to the bytes
    // really read, so that the range checks do not count the unread rest as part of the file.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return TLibraryImage(std::move(bytes)).Problem();
}
