// SPDX-License-Identifier: MIT
// What the installed Windows DLL asks of the system that loads it: only the
// system's own libraries and its C runtime, the Windows version its header
// claims, and no debugging sections (they ship in a file of their own).
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

const unsigned char *dll_image() {
    HMODULE module = LoadLibraryA("vivavoru61.dll");
    return reinterpret_cast<const unsigned char *>(module);
}

const IMAGE_NT_HEADERS *nt_headers(const unsigned char *base) {
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    return reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
}

std::string upper(std::string s) {
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The functions each imported library gives the DLL, by library.
std::map<std::string, std::set<std::string>> imports_of(const unsigned char *base) {
    const IMAGE_DATA_DIRECTORY &dir =
        nt_headers(base)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::map<std::string, std::set<std::string>> imports;
    auto desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress);
    for (; dir.Size && desc->Name; ++desc) {
        std::set<std::string> &names =
            imports[upper(reinterpret_cast<const char *>(base + desc->Name))];
        auto thunk = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + desc->OriginalFirstThunk);
        for (; thunk->u1.AddressOfData; ++thunk) {
            if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) {
                names.insert("<ordinal>");
                continue;
            }
            auto by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + thunk->u1.AddressOfData);
            names.insert(reinterpret_cast<const char *>(by_name->Name));
        }
    }
    return imports;
}

TEST(DllImage, ImportsOnlyTheSystemLibrariesAndTheCRuntime) {
    const unsigned char *base = dll_image();
    ASSERT_NE(base, nullptr);
    const std::set<std::string> allowed = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL",
                                           "MSVCRT.DLL"};
    const auto imports = imports_of(base);
    for (const auto &[library, names] : imports) EXPECT_TRUE(allowed.count(library)) << library;
    EXPECT_TRUE(imports.count("GDI32.DLL"));
}

// The system calls the DLL makes, every one of them in Windows XP: a new one
// must be checked against the version the header claims before it joins.
TEST(DllImage, CallsOnlyWhatTheClaimedWindowsHas) {
    const unsigned char *base = dll_image();
    ASSERT_NE(base, nullptr);
    const std::set<std::string> xp_kernel32 = {
        "CloseHandle", "CreateFileA", "DeleteCriticalSection", "EnterCriticalSection",
        "FreeLibrary", "GetFileSize", "GetFileSizeEx", "GetFileType", "GetLastError",
        "GetModuleHandleA", "GetProcAddress", "InitializeCriticalSection",
        "LeaveCriticalSection", "LoadLibraryA", "ReadFile", "SetFilePointer",
        "SetFilePointerEx", "SetLastError", "Sleep", "TlsGetValue", "VirtualProtect",
        "VirtualQuery", "WriteFile", "lstrcpyA", "lstrlenA", "SwitchToThread",
        "TlsAlloc", "TlsFree", "TlsSetValue", "GetCurrentThreadId", "IsProcessorFeaturePresent",
        "InterlockedCompareExchange", "InterlockedExchange", "InterlockedIncrement",
        "InterlockedDecrement",
        // The frame engine's team (threads, events) and its stage clock.
        "CreateThread", "CreateEventA", "SetEvent", "WaitForSingleObject", "GetSystemInfo",
        "QueryPerformanceCounter", "QueryPerformanceFrequency"};
    const auto imports = imports_of(base);
    auto kernel32 = imports.find("KERNEL32.DLL");
    ASSERT_NE(kernel32, imports.end());
    for (const std::string &name : kernel32->second)
        EXPECT_TRUE(xp_kernel32.count(name)) << "KERNEL32 " << name << " is not in Windows XP's list";
}

TEST(DllImage, HeaderClaimsTheWindowsVersionItsImportsNeed) {
    const unsigned char *base = dll_image();
    ASSERT_NE(base, nullptr);
    const IMAGE_OPTIONAL_HEADER &h = nt_headers(base)->OptionalHeader;
    EXPECT_EQ(h.MajorOperatingSystemVersion, VV_WINDOWS_MAJOR);
    EXPECT_EQ(h.MinorOperatingSystemVersion, VV_WINDOWS_MINOR);
    EXPECT_EQ(h.MajorSubsystemVersion, VV_WINDOWS_MAJOR);
    EXPECT_EQ(h.MinorSubsystemVersion, VV_WINDOWS_MINOR);
}

TEST(DllImage, ShipsWithoutSymbolsOrDebuggingSections) {
    // The section table as the file holds it: long names (.eh_frame,
    // .debug_info, ...) stand in the string table after the symbols.
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(reinterpret_cast<HMODULE>(const_cast<unsigned char *>(dll_image())),
                                 path, MAX_PATH), 0u);
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), sizeof(IMAGE_DOS_HEADER));
    const auto *nt = nt_headers(reinterpret_cast<const unsigned char *>(file.data()));
    EXPECT_EQ(nt->FileHeader.NumberOfSymbols, 0u) << "the DLL keeps its symbols";
    const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
    const size_t strings = nt->FileHeader.PointerToSymbolTable + 18 * nt->FileHeader.NumberOfSymbols;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
        std::string name(reinterpret_cast<const char *>(section[i].Name),
                         strnlen(reinterpret_cast<const char *>(section[i].Name), 8));
        if (name[0] == '/' && nt->FileHeader.PointerToSymbolTable)
            name = file.c_str() + strings + std::stoul(name.substr(1));
        EXPECT_NE(name.rfind(".debug", 0), 0u) << "section " << name;
    }
}

}  // namespace
