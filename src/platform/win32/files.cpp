// SPDX-License-Identifier: MIT
#include "platform/files.h"

#include <windows.h>

namespace vv::platform {

// One ReadFile or WriteFile moves at most a DWORD of bytes; pipes and
// consoles may also move fewer than asked.
constexpr size_t max_transfer = size_t(1) << 30;

// Collects pieces until n bytes have arrived, the data ends or a read fails. The last two look
// alike to the caller: a count below n.
size_t file_read(vv_file file, void *buffer, size_t n) {
    auto *p = static_cast<unsigned char *>(buffer);
    size_t done = 0;
    while (done < n) {
        // Limited while still a size_t: cast directly, a remainder of 4 GiB would become a DWORD
        // of 0. A request of 2.5 GiB goes as 1, 1 and 0.5 GiB.
        DWORD want = static_cast<DWORD>(n - done < max_transfer ? n - done : max_transfer);
        DWORD got = 0;
        // ReadFile succeeds with 0 bytes at the end of a file, so without the got test the loop
        // would never finish.
        if (!ReadFile(static_cast<HANDLE>(file), p + done, want, &got, nullptr) || got == 0) break;
        done += got;
    }
    return done;
}

// True only once all n bytes are accepted; after a failure, the pieces already written stay in the
// file.
bool file_write(vv_file file, const void *buffer, size_t n) {
    auto *p = static_cast<const unsigned char *>(buffer);
    size_t done = 0;
    while (done < n) {
        DWORD want = static_cast<DWORD>(n - done < max_transfer ? n - done : max_transfer);
        DWORD put = 0;
        if (!WriteFile(static_cast<HANDLE>(file), p + done, want, &put, nullptr) || put == 0)
            return false;
        done += put;
    }
    return true;
}

int64_t file_remaining(vv_file file) {
    HANDLE h = static_cast<HANDLE>(file);
    if (GetFileType(h) != FILE_TYPE_DISK) return -1;
    LARGE_INTEGER size, at, zero;
    zero.QuadPart = 0;
    // A move by 0 from the current position leaves the file pointer alone and reports where it
    // stands.
    if (!GetFileSizeEx(h, &size) || !SetFilePointerEx(h, zero, &at, FILE_CURRENT)) return -1;
    // The pointer may stand past the end, which counts as 0 left; size 100 at position 30 gives
    // 70.
    return size.QuadPart > at.QuadPart ? int64_t(size.QuadPart - at.QuadPart) : 0;
}

vv_file file_open_shared(const char *name) {
    // OPEN_ALWAYS creates a missing file and keeps the contents of an existing one.
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    return h == INVALID_HANDLE_VALUE ? VV_INVALID_FILE : static_cast<vv_file>(h);
}

vv_file file_open_existing(const char *name) {
    HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? VV_INVALID_FILE : static_cast<vv_file>(h);
}

void file_rewind(vv_file file) {
    SetFilePointer(static_cast<HANDLE>(file), 0, nullptr, FILE_BEGIN);
}

uint32_t file_size(vv_file file) {
    // Cleared first, so that an error left by an earlier call is not taken for a failure of this
    // one.
    SetLastError(NO_ERROR);
    DWORD size = GetFileSize(static_cast<HANDLE>(file), nullptr);
    // 0xFFFFFFFF is also the low part of some sizes; only the error code
    // tells a failure apart.
    return size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR ? 0 : size;
}

bool file_close(vv_file file) { return CloseHandle(static_cast<HANDLE>(file)) != 0; }

}  // namespace vv::platform
