// SPDX-License-Identifier: MIT
#include "symbol_table.h"

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>

// Reads the export directory from the loaded image: the module handle is the image's base address,
// so each relative address in the headers becomes a pointer by adding it to the base.
std::set<std::string> exported_names() {
    HMODULE module = LoadLibraryA("vivavoru61.dll");
    if (!module) throw std::runtime_error("vivavoru61.dll does not load");
    auto base = reinterpret_cast<const unsigned char *>(module);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::set<std::string> names;
    // A DLL without an export directory yields an empty set, before the directory's address is
    // used.
    if (dir.Size == 0) return names;
    auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + dir.VirtualAddress);
    auto name_rvas = reinterpret_cast<const DWORD *>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.insert(reinterpret_cast<const char *>(base + name_rvas[i]));
    // Exports without a name (by ordinal only) would be invisible above.
    if (exports->NumberOfFunctions != exports->NumberOfNames) names.insert("<unnamed export>");
    return names;
}

#else
#include <elf.h>

#include <fstream>
#include <iterator>
#include <vector>

std::set<std::string> exported_names() {
    std::ifstream in(VV_LIBRARY_FILE, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < sizeof(Elf64_Ehdr)) throw std::runtime_error("cannot read " VV_LIBRARY_FILE);
    // Turns a file offset into a pointer after a bounds check. Subtracting off from the size, once
    // off is known to fit, avoids the wrap that off + len could suffer: in a 100-byte file, off 90
    // allows len up to 10.
    auto at = [&](size_t off, size_t len) {
        if (off > file.size() || len > file.size() - off) throw std::runtime_error("truncated ELF");
        return file.data() + off;
    };
    auto eh = reinterpret_cast<const Elf64_Ehdr *>(at(0, sizeof(Elf64_Ehdr)));
    auto sh = reinterpret_cast<const Elf64_Shdr *>(at(eh->e_shoff, eh->e_shnum * sizeof(Elf64_Shdr)));
    std::set<std::string> names;
    for (int i = 0; i < eh->e_shnum; ++i) {
        // The dynamic symbol table is what the loader resolves against, and it survives stripping.
        if (sh[i].sh_type != SHT_DYNSYM) continue;
        // For a symbol table, sh_link is the section index of the string table holding its names.
        const Elf64_Shdr &strings = sh[sh[i].sh_link];
        auto syms = reinterpret_cast<const Elf64_Sym *>(at(sh[i].sh_offset, sh[i].sh_size));
        for (size_t k = 0; k < sh[i].sh_size / sizeof(Elf64_Sym); ++k) {
            const Elf64_Sym &s = syms[k];
            int bind = ELF64_ST_BIND(s.st_info);
            // Undefined symbols are imports, and local ones cannot be linked to from outside; the
            // reserved entry 0 is undefined too, so it drops out here.
            if (s.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
            names.insert(at(strings.sh_offset + s.st_name, 1));
        }
    }
    return names;
}
#endif
