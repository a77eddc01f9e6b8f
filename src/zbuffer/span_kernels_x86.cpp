// The x86 span and clearing loops: SSE2, which every processor the library's
// x86 builds run on has, and AVX2 where the processor has it.  Each function
// is compiled for its own instruction set (the rest of the library stays at
// the build's baseline), and a set is handed out only after the processor
// (and, for AVX2, the operating system's saving of its registers, which the
// compiler's check includes) has said yes.  Both write exactly the values of
// the plain loops: the depth of every pixel is the same closed form, one
// 32-bit add, shift, xor and subtraction per pixel, eight or four at a time.
#include "zbuffer/span_kernels.h"

#include <cstddef>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VV_X86_KERNELS 1
#include <immintrin.h>
#endif

// AddressSanitizer cannot see stores made by inline assembly, so the
// sanitized builds clear with intrinsics only and keep every write checked.
#if defined(__SANITIZE_ADDRESS__)
#define VV_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VV_SANITIZED_BUILD 1
#endif
#endif

namespace vv {

#if VV_X86_KERNELS

namespace {

// The scalar pixel, for the tails of the vector loops.
inline void nearer_one(int32_t &zd, uint32_t &zc, int32_t d, uint32_t fill) {
    if (d < zd) {
        zd = d;
        zc = fill;
    }
}
inline void mask_one(int32_t &zd, uint32_t &zc, int32_t d, uint32_t mask, uint32_t set) {
    if (d > zd) {
        zd = d;
        zc = (zc & mask) | set;
    }
}
inline int32_t depth_at(const span_steps &s, int32_t sum) {
    const uint32_t m = static_cast<uint32_t>(sum) >> 16;  // sum >= 0
    return static_cast<int32_t>(s.base + ((m ^ s.negate) - s.negate));
}

// --- SSE2 -----------------------------------------------------------------

__attribute__((target("sse2"))) inline __m128i depths4(__m128i sum, __m128i base, __m128i neg) {
    const __m128i m = _mm_srli_epi32(sum, 16);
    return _mm_add_epi32(base, _mm_sub_epi32(_mm_xor_si128(m, neg), neg));
}

__attribute__((target("sse2"))) inline __m128i select4(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

__attribute__((target("sse2"))) inline __m128i lanes4(int32_t step) {
    const uint32_t st = static_cast<uint32_t>(step);
    return _mm_setr_epi32(0, static_cast<int32_t>(st), static_cast<int32_t>(2 * st),
                          static_cast<int32_t>(3 * st));
}

__attribute__((target("sse2"))) void nearer_sse2(int32_t *depth, uint32_t *color, int32_t n,
                                                 const span_steps &s, uint32_t fill) {
    const __m128i base = _mm_set1_epi32(static_cast<int32_t>(s.base));
    const __m128i neg = _mm_set1_epi32(static_cast<int32_t>(s.negate));
    const __m128i colour = _mm_set1_epi32(static_cast<int32_t>(fill));
    const __m128i step4 = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(s.step) * 4u));
    // sum + k * step for the lanes k = 0..3, formed modulo 2^32: lanes past
    // the span's end may wrap, but they are never stored.
    __m128i sum = _mm_add_epi32(_mm_set1_epi32(s.sum),
                        lanes4(s.step));
    int32_t x = 0;
    for (; x + 4 <= n; x += 4) {
        auto *dp = reinterpret_cast<__m128i *>(depth + x);
        auto *cp = reinterpret_cast<__m128i *>(color + x);
        const __m128i d = depths4(sum, base, neg);
        const __m128i old = _mm_loadu_si128(dp);
        const __m128i nearer = _mm_cmplt_epi32(d, old);
        _mm_storeu_si128(dp, select4(nearer, d, old));
        _mm_storeu_si128(cp, select4(nearer, colour, _mm_loadu_si128(cp)));
        sum = _mm_add_epi32(sum, step4);
    }
    for (int32_t k = x; k < n; ++k)
        nearer_one(depth[k], color[k], depth_at(s, s.sum + k * s.step), fill);
}

__attribute__((target("sse2"))) void mask_sse2(int32_t *depth, uint32_t *color, int32_t n,
                                               const span_steps &s, uint32_t mask, uint32_t set) {
    const __m128i base = _mm_set1_epi32(static_cast<int32_t>(s.base));
    const __m128i neg = _mm_set1_epi32(static_cast<int32_t>(s.negate));
    const __m128i keep = _mm_set1_epi32(static_cast<int32_t>(mask));
    const __m128i add = _mm_set1_epi32(static_cast<int32_t>(set));
    const __m128i step4 = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(s.step) * 4u));
    __m128i sum = _mm_add_epi32(_mm_set1_epi32(s.sum), lanes4(s.step));
    int32_t x = 0;
    for (; x + 4 <= n; x += 4) {
        auto *dp = reinterpret_cast<__m128i *>(depth + x);
        auto *cp = reinterpret_cast<__m128i *>(color + x);
        const __m128i d = depths4(sum, base, neg);
        const __m128i old = _mm_loadu_si128(dp);
        const __m128i farther = _mm_cmpgt_epi32(d, old);
        const __m128i c = _mm_loadu_si128(cp);
        _mm_storeu_si128(dp, select4(farther, d, old));
        _mm_storeu_si128(cp, select4(farther, _mm_or_si128(_mm_and_si128(c, keep), add), c));
        sum = _mm_add_epi32(sum, step4);
    }
    for (int32_t k = x; k < n; ++k)
        mask_one(depth[k], color[k], depth_at(s, s.sum + k * s.step), mask, set);
}

// The string store fills whole cache lines without reading them first, as
// the C library's memset does, which a loop of vector stores cannot; the
// cells are 32-bit values of any pattern, so memset itself cannot do it.
// (Streaming stores past the caches were measured too: at 3840 x 2160 they
// made the clear no faster and the drawing after it slower, since the
// drawing then finds none of the cleared lines in the cache.)
void fill_cells(uint32_t *cells, uint32_t value, int64_t n) {
#if VV_SANITIZED_BUILD
    for (int64_t i = 0; i < n; ++i) cells[i] = value;
#else
    size_t count = static_cast<size_t>(n);
    asm volatile("rep stosl" : "+D"(cells), "+c"(count) : "a"(value) : "memory");
#endif
}

const span_kernel_set sse2_set = {"SSE2", nearer_sse2, mask_sse2, fill_cells};

// --- AVX2 -----------------------------------------------------------------

__attribute__((target("avx2"))) inline __m256i depths8(__m256i sum, __m256i base, __m256i neg) {
    const __m256i m = _mm256_srli_epi32(sum, 16);
    return _mm256_add_epi32(base, _mm256_sub_epi32(_mm256_xor_si256(m, neg), neg));
}

__attribute__((target("avx2"))) inline __m256i lanes8(const span_steps &s) {
    const __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_add_epi32(_mm256_set1_epi32(s.sum),
                            _mm256_mullo_epi32(k, _mm256_set1_epi32(s.step)));
}

__attribute__((target("avx2"))) void nearer_avx2(int32_t *depth, uint32_t *color, int32_t n,
                                                 const span_steps &s, uint32_t fill) {
    const __m256i base = _mm256_set1_epi32(static_cast<int32_t>(s.base));
    const __m256i neg = _mm256_set1_epi32(static_cast<int32_t>(s.negate));
    const __m256i colour = _mm256_set1_epi32(static_cast<int32_t>(fill));
    const __m256i step8 =
        _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(s.step) * 8u));
    __m256i sum = lanes8(s);
    int32_t x = 0;
    for (; x + 8 <= n; x += 8) {
        auto *dp = reinterpret_cast<__m256i *>(depth + x);
        auto *cp = reinterpret_cast<__m256i *>(color + x);
        const __m256i d = depths8(sum, base, neg);
        const __m256i old = _mm256_loadu_si256(dp);
        const __m256i nearer = _mm256_cmpgt_epi32(old, d);
        _mm256_storeu_si256(dp, _mm256_blendv_epi8(old, d, nearer));
        _mm256_storeu_si256(cp, _mm256_blendv_epi8(_mm256_loadu_si256(cp), colour, nearer));
        sum = _mm256_add_epi32(sum, step8);
    }
    for (int32_t k = x; k < n; ++k)
        nearer_one(depth[k], color[k], depth_at(s, s.sum + k * s.step), fill);
}

__attribute__((target("avx2"))) void mask_avx2(int32_t *depth, uint32_t *color, int32_t n,
                                               const span_steps &s, uint32_t mask, uint32_t set) {
    const __m256i base = _mm256_set1_epi32(static_cast<int32_t>(s.base));
    const __m256i neg = _mm256_set1_epi32(static_cast<int32_t>(s.negate));
    const __m256i keep = _mm256_set1_epi32(static_cast<int32_t>(mask));
    const __m256i add = _mm256_set1_epi32(static_cast<int32_t>(set));
    const __m256i step8 =
        _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(s.step) * 8u));
    __m256i sum = lanes8(s);
    int32_t x = 0;
    for (; x + 8 <= n; x += 8) {
        auto *dp = reinterpret_cast<__m256i *>(depth + x);
        auto *cp = reinterpret_cast<__m256i *>(color + x);
        const __m256i d = depths8(sum, base, neg);
        const __m256i old = _mm256_loadu_si256(dp);
        const __m256i farther = _mm256_cmpgt_epi32(d, old);
        const __m256i c = _mm256_loadu_si256(cp);
        _mm256_storeu_si256(dp, _mm256_blendv_epi8(old, d, farther));
        _mm256_storeu_si256(
            cp, _mm256_blendv_epi8(c, _mm256_or_si256(_mm256_and_si256(c, keep), add), farther));
        sum = _mm256_add_epi32(sum, step8);
    }
    for (int32_t k = x; k < n; ++k)
        mask_one(depth[k], color[k], depth_at(s, s.sum + k * s.step), mask, set);
}

const span_kernel_set avx2_set = {"AVX2", nearer_avx2, mask_avx2, fill_cells};

}  // namespace

const span_kernel_set *sse2_span_kernels() {
    return __builtin_cpu_supports("sse2") ? &sse2_set : nullptr;
}

const span_kernel_set *avx2_span_kernels() {
    return __builtin_cpu_supports("avx2") ? &avx2_set : nullptr;
}

#else

// No x86 forms on this processor: the plain loops serve.
const span_kernel_set *sse2_span_kernels() { return nullptr; }
const span_kernel_set *avx2_span_kernels() { return nullptr; }

#endif

}  // namespace vv
