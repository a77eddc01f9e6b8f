// SPDX-License-Identifier: MIT
// The back-face test and the depth keys far beyond 32-bit products: every
// sign against an exact computation of the test's own, and far objects
// keep their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "draw/facing.h"
#include "draw_scene.h"
#include "internal/wide_int.h"

namespace {

using draw_test::record;
using draw_test::scene;
using draw_test::view_point;

// An integer of any size as a sign and a magnitude in 32-bit limbs, lowest
// first: just enough to multiply, add and subtract, and nothing shared with
// the library's wide types.
class big {
public:
    big(int64_t v) : negative_(v < 0) {
        uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        for (; m; m >>= 32) limbs_.push_back(static_cast<uint32_t>(m));
    }
    int sign() const { return limbs_.empty() ? 0 : negative_ ? -1 : 1; }

    friend big operator*(const big &a, const big &b) {
        big p(0);
        p.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
        for (size_t i = 0; i < a.limbs_.size(); ++i) {
            uint64_t carry = 0;
            for (size_t j = 0; j < b.limbs_.size(); ++j) {
                uint64_t t = uint64_t{a.limbs_[i]} * b.limbs_[j] + p.limbs_[i + j] + carry;
                p.limbs_[i + j] = static_cast<uint32_t>(t);
                carry = t >> 32;
            }
            p.limbs_[i + b.limbs_.size()] = static_cast<uint32_t>(carry);
        }
        p.negative_ = a.negative_ != b.negative_;
        p.trim();
        return p;
    }
    friend big operator+(const big &a, const big &b) {
        if (a.negative_ == b.negative_) return with_sign(add(a.limbs_, b.limbs_), a.negative_);
        if (less(a.limbs_, b.limbs_)) return with_sign(subtract(b.limbs_, a.limbs_), b.negative_);
        return with_sign(subtract(a.limbs_, b.limbs_), a.negative_);
    }
    friend big operator-(const big &a, const big &b) {
        big nb = b;
        nb.negative_ = !b.negative_;
        return a + nb;
    }

private:
    using limbs = std::vector<uint32_t>;
    static big with_sign(limbs m, bool negative) {
        big r(0);
        r.limbs_ = std::move(m);
        r.negative_ = negative;
        r.trim();
        return r;
    }
    static bool less(const limbs &a, const limbs &b) {
        if (a.size() != b.size()) return a.size() < b.size();
        for (size_t i = a.size(); i-- > 0;)
            if (a[i] != b[i]) return a[i] < b[i];
        return false;
    }
    static limbs add(const limbs &a, const limbs &b) {
        limbs r(std::max(a.size(), b.size()) + 1, 0);
        uint64_t carry = 0;
        for (size_t i = 0; i < r.size(); ++i) {
            uint64_t t = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
            r[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        return r;
    }
    static limbs subtract(const limbs &a, const limbs &b) {  // a >= b
        limbs r(a.size(), 0);
        int64_t borrow = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            int64_t t = int64_t{a[i]} - (i < b.size() ? b[i] : 0) - borrow;
            borrow = t < 0;
            r[i] = static_cast<uint32_t>(t + (borrow << 32));
        }
        return r;
    }
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
        if (limbs_.empty()) negative_ = false;
    }

    bool negative_;
    limbs limbs_;
};

// The plate test written out from its definition: N = (P1 - P0) x (P1 - P2).
int32_t exact_visible(bool persp, view_point p0, view_point p1, view_point p2) {
    big ax = big(p1.vx) - p0.vx, ay = big(p1.vy) - p0.vy, az = big(p1.vz) - p0.vz;
    big bx = big(p1.vx) - p2.vx, by = big(p1.vy) - p2.vy, bz = big(p1.vz) - p2.vz;
    big ny = az * bx - ax * bz;
    if (!persp) return ny.sign() < 0;
    big nx = ay * bz - az * by, nz = ax * by - ay * bx;
    return (nx * p0.vx + ny * p0.vy + nz * p0.vz).sign() < 0;
}

int32_t library_visible(uint32_t flags, view_point p0, view_point p1, view_point p2) {
    scene s(flags);
    record plate(44);
    draw_test::write_plate(plate.get(), s.points({p0, p1, p2}));
    return displist_IsVisible(s.dl, plate.get());
}

struct facing_case {
    const char *what;
    uint32_t flags;
    view_point p0, p1, p2;
    int32_t visible;
};

point_rec at(view_point v) {
    point_rec p{};
    p.vx = v.vx;
    p.vy = v.vy;
    p.vz = v.vz;
    return p;
}

// The case against the exact computation, the library, and each form of
// the sign on its own: the bounded one and the two-halves type are the
// 32-bit build's, and are checked here on every build.
void check_every_form(const facing_case &c) {
    const bool persp = c.flags & DL_PERSPECTIVE;
    EXPECT_EQ(exact_visible(persp, c.p0, c.p1, c.p2), c.visible) << c.what;
    EXPECT_EQ(library_visible(c.flags, c.p0, c.p1, c.p2), c.visible) << c.what;
    const point_rec p0 = at(c.p0), p1 = at(c.p1), p2 = at(c.p2);
    const vv::exact_edges e = vv::exact_edges_of(p0, p1, p2);
    using vv::wide_parts;
    const int signs[] = {
        persp ? vv::normal_dot_sign_bounded(p0, p1, p2) : vv::normal_y_sign_bounded(p0, p1, p2),
        persp ? vv::normal_dot_sign_bounded<wide_parts>(p0, p1, p2)
              : vv::normal_y_sign_bounded<wide_parts>(p0, p1, p2),
        persp ? vv::normal_dot_sign_wide<wide_parts>(e, p0) : vv::normal_y_sign_wide<wide_parts>(e),
    };
    for (int sign : signs) EXPECT_EQ(sign < 0, c.visible != 0) << c.what;
}

// Consecutive Fibonacci numbers: F45 F43 - F44^2 = 1 (Cassini), products
// near 2^60 whose difference is decided by the last bit.
constexpr int32_t F42 = 267914296, F43 = 433494437, F44 = 701408733, F45 = 1134903170;

TEST(ExactFacing, NearZeroDeterminantsAndTheWidestCoordinates) {
    const uint32_t P = DL_PERSPECTIVE;
    const facing_case table[] = {
        // Parallel, P1 at the origin: A = -P0, B = -P2, Ny = Az Bx - Ax Bz.
        {"parallel, Ny = F45 F43 - F44^2 = +1", 0, {-F44, 0, -F45}, {0, 0, 0}, {-F43, 0, -F44}, 0},
        {"parallel, Ny = F44 F42 - F43^2 = -1", 0, {-F43, 0, -F44}, {0, 0, 0}, {-F42, 0, -F43}, 1},
        {"parallel, Ny = 0 from equal products", 0, {-F44, 0, -F45}, {0, 0, 0}, {-F44, 0, -F45}, 0},
        // Perspective: N . P0 = -det(P0; P1; P2), here F44^2 - F45 F43 = -1
        // (F43^2 - F44 F42 = +1) with depths up to 2^30 and a sheared vz.
        {"perspective, N . P0 = +1", P, {F44, F45, F44}, {F43, F44, F43}, {5, 7, 6}, 0},
        {"perspective, N . P0 = -1", P, {F43, F44, F43}, {F42, F43, F42}, {5, 7, 6}, 1},
        {"perspective, plane through the eye", P, {F44, F45, 0}, {F43, F44, 0}, {-F42, F43, 0}, 0},
        // N = (-k^2, -k^2, -k^2) with k = 46340, just below 2^31, against
        // a P0 at the far corner: three products near -2^62 whose sum
        // leaves 64 bits.
        {"perspective, N . P0 near -3 x 2^62", P, {INT_MAX - 46340, INT_MAX, INT_MAX},
         {INT_MAX, INT_MAX - 46340, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX - 46340}, 1},
        {"perspective, N . P0 near 3 x 2^62", P, {INT_MAX, INT_MAX, INT_MAX - 46340},
         {INT_MAX, INT_MAX - 46340, INT_MAX}, {INT_MAX - 46340, INT_MAX, INT_MAX}, 0},
        // N = (-2^31, -2^31, -2^31) against P0 = (-2^31, -2^31, 0): two
        // products of 2^62 whose sum is 2^63, one past the 64-bit range.
        {"perspective, N . P0 = 2^63", P, {INT_MIN, INT_MIN, 0},
         {INT_MIN + 32768, INT_MIN, -32768}, {INT_MIN + 32768, INT_MIN + 65536, -98304}, 0},
        {"perspective, N . P0 = -2^63", P, {INT_MIN + 32768, INT_MIN + 65536, -98304},
         {INT_MIN + 32768, INT_MIN, -32768}, {INT_MIN, INT_MIN, 0}, 1},
        // Every difference at 33 bits, the normal's products at 64.
        {"parallel, corner to corner", 0, {INT_MAX, 0, INT_MAX}, {INT_MAX, 0, INT_MIN},
         {INT_MIN, 0, INT_MIN}, 1},
        {"parallel, corner to corner reversed", 0, {INT_MIN, 0, INT_MIN}, {INT_MAX, 0, INT_MIN},
         {INT_MAX, 0, INT_MAX}, 0},
        {"perspective, corner to corner", P, {INT_MAX, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, INT_MIN},
         {INT_MIN, INT_MAX, INT_MIN}, 1},
        {"perspective, corner to corner reversed", P, {INT_MIN, INT_MAX, INT_MIN},
         {INT_MAX, INT_MAX, INT_MIN}, {INT_MAX, INT_MAX, INT_MAX}, 0},
    };
    for (const facing_case &c : table) check_every_form(c);
}

TEST(ExactFacing, PlatesFarBeyondThirtyTwoBitProducts) {
    // The square plate of the worked example, (10, 100, 10), (10, 100, 0),
    // (0, 100, 0), grown to edges of 10^4 .. 10^9 and moved to depths up to
    // 2^30; straight ahead, above and below the eye, and turned round.
    const int32_t edges[] = {10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    const int32_t depths[] = {1 << 10, 1 << 20, 1 << 25, 1 << 30};
    for (int32_t e : edges) {
        for (int32_t d : depths) {
            SCOPED_TRACE(testing::Message() << "edge " << e << ", depth " << d);
            const facing_case table[] = {
                {"ahead", DL_PERSPECTIVE, {e, d, e}, {e, d, 0}, {0, d, 0}, 1},
                {"ahead, turned", DL_PERSPECTIVE, {0, d, 0}, {e, d, 0}, {e, d, e}, 0},
                // A level plate facing up: its back seen from below ...
                {"above the eye", DL_PERSPECTIVE, {0, d, e}, {e, d, e}, {e, d - e, e}, 0},
                // ... its front from above.
                {"below the eye", DL_PERSPECTIVE, {0, d, -e}, {e, d, -e}, {e, d - e, -e}, 1},
                {"parallel", 0, {e, d, e}, {e, d, 0}, {0, d, 0}, 1},
                {"parallel, turned", 0, {0, d, 0}, {e, d, 0}, {e, d, e}, 0},
                {"parallel, edge-on", 0, {0, d, 0}, {e, d, 0}, {e, d - e, 0}, 0},
            };
            for (const facing_case &c : table) check_every_form(c);
        }
    }
}

// Coordinates of every size, from a few units to the whole 32-bit range.
int32_t random_coordinate(std::mt19937_64 &rng) {
    int bits = static_cast<int>(rng() % 32);
    int64_t v = static_cast<int64_t>(rng() & ((uint64_t{1} << bits) - 1));
    if (rng() & 1) v = -v - (bits == 31 ? 1 : 0);
    return static_cast<int32_t>(v);
}

TEST(ExactFacing, RandomPlatesOfEverySizeAgreeWithTheExactSign) {
    std::mt19937_64 rng(14);
    scene s(0);
    s.points({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    record plate(44);
    draw_test::write_plate(plate.get(), {0, 1, 2});
    for (int i = 0; i < 50000; ++i) {
        view_point v[3];
        // Small plates far off as well as large ones.
        const int32_t base[3] = {random_coordinate(rng), random_coordinate(rng),
                                 random_coordinate(rng)};
        const bool near_each_other = rng() & 1;
        for (view_point &p : v) {
            int32_t c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = near_each_other
                           ? static_cast<int32_t>(std::clamp<int64_t>(
                                 int64_t{base[k]} + random_coordinate(rng) / 65536, INT_MIN, INT_MAX))
                           : random_coordinate(rng);
            p = {c[0], c[1], c[2]};
        }
        for (int k = 0; k < 3; ++k) {
            s.dl->points[k].vx = v[k].vx;
            s.dl->points[k].vy = v[k].vy;
            s.dl->points[k].vz = v[k].vz;
        }
        for (uint32_t flags : {0u, uint32_t{DL_PERSPECTIVE}}) {
            s.dl->flags = flags;
            ASSERT_EQ(displist_IsVisible(s.dl, plate.get()),
                      exact_visible(flags != 0, v[0], v[1], v[2]))
                << "plate " << i << ", flags " << flags;
        }
    }
}

// Edges and normals around the bounds at which one form hands over to the
// next: every form, and both 128-bit types (the two-halves one is the 32-bit
// build's), give the exact sign.
TEST(ExactFacing, EveryArithmeticPathGivesTheSameSign) {
    std::mt19937_64 rng(1461);
    // Edge sizes at which the arithmetic changes: on the 32-bit build
    // 32-bit normals below 2^14, normals of 2^31 near 46341, wrapped edges
    // past 2^31; on the native one 64-bit products below 2^20 (N . P0) and
    // 2^30 (Ny).
    const int64_t bounds[] = {int64_t{1} << 14, 32768, 46341, int64_t{1} << 20,
                              int64_t{1} << 30, int64_t{1} << 31, (int64_t{1} << 32) - 1};
    auto edge = [&]() -> int64_t {
        if (rng() % 4 == 0) return static_cast<int64_t>(rng() % 200) - 100;
        int64_t v = bounds[rng() % 7] + static_cast<int64_t>(rng() % 5) - 3;
        return rng() & 1 ? -v : v;
    };
    // The other end of an edge from c, on whichever side keeps it in 32 bits.
    auto end = [](int32_t c, int64_t d) {
        int64_t v = int64_t{c} - d;
        if (v < INT_MIN || v > INT_MAX) v = int64_t{c} + d;
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
    };
    // P1 near a corner of the range half the time, so that edges of up to
    // 2^32 - 1 fit.
    // P1 at the native bound of 2^20 a third of the time.
    auto middle = [&]() -> int32_t {
        if (rng() % 3 == 0) {
            const int32_t v = (1 << 20) + static_cast<int32_t>(rng() % 9) - 4;
            return rng() & 1 ? -v : v;
        }
        if (rng() & 1) return random_coordinate(rng);
        return rng() & 1 ? INT_MAX - static_cast<int32_t>(rng() % 8)
                         : INT_MIN + static_cast<int32_t>(rng() % 8);
    };
    int wide = 0;
    for (int i = 0; i < 300000; ++i) {
        point_rec p0{}, p1{}, p2{};
        p1.vx = middle();
        p1.vy = middle();
        p1.vz = middle();
        p0.vx = end(p1.vx, edge());
        p0.vy = end(p1.vy, edge());
        p0.vz = end(p1.vz, edge());
        p2.vx = end(p1.vx, edge());
        p2.vy = end(p1.vy, edge());
        p2.vz = end(p1.vz, edge());
        const vv::exact_edges e = vv::exact_edges_of(p0, p1, p2);
        big ny = big(e.az) * e.bx - big(e.ax) * e.bz;
        big nx = big(e.ay) * e.bz - big(e.az) * e.by;
        big nz = big(e.ax) * e.by - big(e.ay) * e.bx;
        const int y_sign = ny.sign();
        const int dot_sign = (nx * p0.vx + ny * p0.vy + nz * p0.vz).sign();
        ASSERT_EQ(vv::normal_y_sign(p0, p1, p2), y_sign) << i;
        ASSERT_EQ(vv::normal_y_sign_bounded(p0, p1, p2), y_sign) << i;
        ASSERT_EQ(vv::normal_y_sign_bounded<vv::wide_parts>(p0, p1, p2), y_sign) << i;
        ASSERT_EQ(vv::normal_y_sign_wide<vv::wide_parts>(e), y_sign) << i;
        ASSERT_EQ(vv::normal_y_sign_wide<vv::wide128>(e), y_sign) << i;
        ASSERT_EQ(vv::normal_dot_sign(p0, p1, p2), dot_sign) << i;
        ASSERT_EQ(vv::normal_dot_sign_bounded(p0, p1, p2), dot_sign) << i;
        ASSERT_EQ(vv::normal_dot_sign_bounded<vv::wide_parts>(p0, p1, p2), dot_sign) << i;
        ASSERT_EQ(vv::normal_dot_sign_wide<vv::wide_parts>(e, p0), dot_sign) << i;
        ASSERT_EQ(vv::normal_dot_sign_wide<vv::wide128>(e, p0), dot_sign) << i;
        wide += !vv::within_bits(vv::magnitude_bits(e.ax) | vv::magnitude_bits(e.bz), 31);
    }
    EXPECT_GT(wide, 10000);  // the 128-bit path was taken, not only the narrow ones
}

TEST(ExactFacing, TwoHalvesArithmeticCarriesAcrossTheMiddle) {
    // Sums and products whose low halves carry or borrow into the high ones,
    // against the test's own exact integers.
    const int64_t values[] = {0, 1, -1, INT64_MAX, INT64_MIN, int64_t{1} << 32,
                              -(int64_t{1} << 32) + 1, 0x7fffffff, -0x80000000ll,
                              6700417ll * 641, -3037000499ll, 3037000500ll};
    for (int64_t a : values) {
        for (int64_t b : values) {
            for (int64_t c : values) {
                using W = vv::wide_parts;
                big exact = big(a) * b + big(c) - big(b) * c;
                W wide = W::of(a) * W::of(b) + W::of(c) - W::of(b) * W::of(c);
                ASSERT_EQ(wide.sign(), exact.sign()) << a << " " << b << " " << c;
                // A 64 x 32-bit product against a 128-bit one of a different sign.
                const int32_t b32 = static_cast<int32_t>(b);
                const big product_less = big(a) * b32 - big(c) * c;
                ASSERT_EQ((W::product(a, b32) - W::of(c) * W::of(c)).sign(), product_less.sign())
                    << a << " " << b32 << " " << c;
                ASSERT_EQ((W::product(a, b32) - W::of(a) * W::of(b32)).sign(), 0) << a << " " << b32;
            }
        }
    }
}

TEST(ExactFacing, FarObjectsKeepTheirDepthOrderInBothViews) {
    // A text, a vector and a plate at each of a row of growing depths, all
    // about (3, m, 4): the text at m = d, the vector's midpoint and the
    // plate's mean at m = d - 1.  A parallel key is m, a perspective key the
    // squared distance 25 + m^2 while that fits, INT32_MAX beyond: a key
    // never falls as the depth grows.
    const int32_t depths[] = {1000, 46340, 46341, 46342, 50000, 1 << 20, 100000000, 1 << 30, INT_MAX};
    for (uint32_t flags : {0u, uint32_t{DL_PERSPECTIVE}}) {
        scene s(flags);
        object_init(&s.dl->objects, 3 * 9, s.dl->object_size);
        std::vector<int64_t> means;
        for (int32_t d : depths) {
            const int32_t p = s.point({3, d, 4});
            const int32_t q = s.point({3, d - 1, 4}), r = s.point({3, d, 4});
            object_gen_text(s.dl->objects, &s.dl->object_count, s.dl->object_size, 0, p, "x", 0,
                            OBJ_TEXT);
            object_gen_vector(s.dl->objects, &s.dl->object_count, s.dl->object_size, 0, q, r, 0,
                              OBJ_VECTOR);
            int32_t corners[3] = {p, q, r};
            object_gen_plate(s.dl->objects, &s.dl->object_count, s.dl->object_size, 0, corners, 3,
                             0, OBJ_PLATE, 0);
            means.insert(means.end(), {d, d - 1, d - 1});
        }
        displist_set_depth(s.dl);
        std::vector<int32_t> keys[3];
        for (int32_t i = 0; i < s.dl->object_count; ++i) {
            const int32_t key =
                vv::load_i32(object_get_ptr(s.dl->objects, i, s.dl->object_size), vv::obj::depth_key);
            const int64_t m = means[size_t(i)];
            const int64_t expected = flags ? std::min<int64_t>(25 + m * m, INT_MAX) : m;
            EXPECT_EQ(key, expected) << "flags " << flags << ", object " << i;
            keys[i % 3].push_back(key);
        }
        for (const std::vector<int32_t> &row : keys) EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
    }
}

}  // namespace
