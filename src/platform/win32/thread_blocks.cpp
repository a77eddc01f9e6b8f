// SPDX-License-Identifier: MIT
#include "platform/thread_blocks.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "platform/win32/thread_exit.h"

namespace vv::platform {

namespace {

// One thread-local slot of the system holds each thread's table of block
// pointers.  The slot is taken on the first request of any thread (two
// threads racing for it keep one and give the other back).  The compiler's
// own thread-local variables are not used: they would bring a threads
// runtime into the DLL.
std::atomic<DWORD> slot{TLS_OUT_OF_INDEXES};

DWORD slot_index() {
    DWORD index = slot.load(std::memory_order_acquire);
    if (index != TLS_OUT_OF_INDEXES) return index;
    const DWORD mine = TlsAlloc();
    if (mine == TLS_OUT_OF_INDEXES) return mine;
    if (slot.compare_exchange_strong(index, mine, std::memory_order_acq_rel)) return mine;
    TlsFree(mine);
    return index;
}

}  // namespace

void *thread_block_of(size_t slot, size_t bytes) {
    if (slot >= thread_block_slots) return nullptr;
    // The slot calls change the thread's last error; the host's stays.
    const DWORD error = GetLastError();
    void *result = nullptr;
    const DWORD index = slot_index();
    if (index != TLS_OUT_OF_INDEXES) {
        auto *blocks = static_cast<void **>(TlsGetValue(index));
        if (!blocks) {
            blocks = static_cast<void **>(std::calloc(thread_block_slots, sizeof(void *)));
            if (blocks && !TlsSetValue(index, blocks)) {
                std::free(blocks);
                blocks = nullptr;
            }
        }
        if (blocks) {
            void *&b = blocks[slot];
            if (!b) b = std::malloc(bytes);
            result = b;
        }
    }
    SetLastError(error);
    return result;
}

void release_thread_blocks(bool last) {
    const DWORD index = slot.load(std::memory_order_acquire);
    if (index == TLS_OUT_OF_INDEXES) return;
    if (auto *blocks = static_cast<void **>(TlsGetValue(index))) {
        for (size_t k = 0; k < thread_block_slots; ++k) std::free(blocks[k]);
        std::free(blocks);
        TlsSetValue(index, nullptr);
    }
    if (last) {
        TlsFree(index);
        slot.store(TLS_OUT_OF_INDEXES, std::memory_order_release);
    }
}

}  // namespace vv::platform
