// SPDX-License-Identifier: MIT
#include "import_wire.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace render {
namespace {

// Arrays of 32-bit numbers go as they lie in memory on a little-endian
// machine, and number by number otherwise.
template <typename T>
void put_array(WireSink sink, void *context, const T *values, size_t n) {
    // Sizes and copies below count four bytes for each element.
    static_assert(sizeof(T) == 4);
    // An empty vector may have a null data(), so the sink is not called for it.
    if (n == 0) return;
    if constexpr (std::endian::native == std::endian::little) {
        sink(context, values, 4 * n);
    } else {
        uint8_t chunk[4096];
        for (size_t done = 0; done < n;) {
            // The buffer holds 1024 numbers, so 2500 go out as 1024, 1024 and 452.
            size_t part = std::min(n - done, sizeof chunk / 4);
            for (size_t i = 0; i < part; ++i) {
                uint32_t v;
                std::memcpy(&v, values + done + i, 4);
                // Lowest byte first: 0x00010203 becomes 03 02 01 00.
                for (int k = 0; k < 4; ++k) chunk[4 * i + k] = uint8_t(v >> 8 * k);
            }
            sink(context, chunk, 4 * part);
            done += part;
        }
    }
}

void put_u32(WireSink sink, void *context, uint32_t v) { put_array(sink, context, &v, 1); }

// Both meshes and failures begin with these fields, which decode reads in the same order.
void put_header(WireSink sink, void *context, WireKind kind) {
    sink(context, wire_magic, sizeof wire_magic);
    put_u32(sink, context, wire_version);
    put_u32(sink, context, kind);
}

// A WireSink that collects the stream in memory; context must point to a std::vector<uint8_t>.
void append(void *context, const void *bytes, size_t size) {
    auto *out = static_cast<std::vector<uint8_t> *>(context);
    out->insert(out->end(), static_cast<const uint8_t *>(bytes),
                static_cast<const uint8_t *>(bytes) + size);
}

// Reads forward through the stream; every read is checked against its end.
class Reader {
public:
    // at_ does not pass end_, and a read that does not fit returns false without moving it.
    Reader(const uint8_t *bytes, size_t size) : at_(bytes), end_(bytes + size) {}
    size_t left() const { return size_t(end_ - at_); }
    bool u32(uint32_t &v) { return array(&v, 1); }
    template <typename T>
    bool array(T *out, size_t n) {
        // Dividing what is left, rather than multiplying n, keeps a huge n from overflowing. With
        // 10 bytes left, n may be 2 but not 3.
        if (n > left() / 4) return false;
        if constexpr (std::endian::native == std::endian::little) {
            if (n) std::memcpy(out, at_, 4 * n);
        } else {
            for (size_t i = 0; i < n; ++i) {
                uint32_t v = 0;
                for (int k = 0; k < 4; ++k) v |= uint32_t(at_[4 * i + k]) << 8 * k;
                std::memcpy(out + i, &v, 4);
            }
        }
        at_ += 4 * n;
        return true;
    }
    template <typename T>
    bool vector(std::vector<T> &out, size_t n) {
        if (n > left() / 4) return false;  // before the allocation: no count is believed
        out.resize(n);
        return array(out.data(), n);
    }
    bool bytes(void *out, size_t n) {
        if (n > left()) return false;
        std::memcpy(out, at_, n);
        at_ += n;
        return true;
    }

private:
    const uint8_t *at_, *end_;
};

// An index equal to limit fails too. With a limit of 0 just an empty list passes.
bool all_below(const std::vector<uint32_t> &indices, uint32_t limit) {
    for (uint32_t i : indices)
        if (i >= limit) return false;
    return true;
}

// A colour has its top byte zero; no_colour is the one value allowed beyond that.
bool colours_valid(const std::vector<uint32_t> &colours) {
    for (uint32_t c : colours)
        if (c > 0xffffff && c != no_colour) return false;
    return true;
}

}  // namespace

// The order of these writes is the format, and decode must read in the same one.
void encode_mesh(const ImportedMesh &mesh, WireSink sink, void *context) {
    // One flag covers both arrays. When either is filled, triangle_colours needs one entry per
    // triangle and line_colours one per line, or decode refuses the stream for its length.
    const bool materials = !mesh.triangle_colours.empty() || !mesh.line_colours.empty();
    put_header(sink, context, wire_mesh);
    put_u32(sink, context, mesh.up);
    put_u32(sink, context,
            (materials ? uint32_t{wire_material_colours} : 0) |
                (!mesh.vertex_colours.empty() ? uint32_t{wire_vertex_colours} : 0));
    put_u32(sink, context, uint32_t(mesh.vertex_count()));
    // The arrays hold vertex indices, three per triangle and two per line, while the stream
    // carries the number of shapes: 36 indices are 12 triangles.
    put_u32(sink, context, uint32_t(mesh.triangles.size() / 3));
    put_u32(sink, context, uint32_t(mesh.lines.size() / 2));
    put_array(sink, context, mesh.positions.data(), mesh.positions.size());
    put_array(sink, context, mesh.triangles.data(), mesh.triangles.size());
    put_array(sink, context, mesh.lines.data(), mesh.lines.size());
    if (materials) {
        put_array(sink, context, mesh.triangle_colours.data(), mesh.triangle_colours.size());
        put_array(sink, context, mesh.line_colours.data(), mesh.line_colours.size());
    }
    // Needs no condition, since put_array writes nothing for an empty array, which matches the
    // flag left unset.
    put_array(sink, context, mesh.vertex_colours.data(), mesh.vertex_colours.size());
    sink(context, wire_end, sizeof wire_end);
}

std::vector<uint8_t> encode_mesh(const ImportedMesh &mesh) {
    std::vector<uint8_t> out;
    encode_mesh(mesh, append, &out);
    return out;
}

std::vector<uint8_t> encode_failure(WireKind kind, const std::string &reason) {
    std::vector<uint8_t> out;
    put_header(append, &out, kind);
    // decode refuses a longer reason, so it is cut here. Line breaks become spaces to keep the
    // message on one line.
    std::string line = reason.substr(0, wire_longest_reason);
    for (char &c : line)
        if (c == '\n' || c == '\r') c = ' ';
    put_u32(append, &out, uint32_t(line.size()));
    out.insert(out.end(), line.begin(), line.end());
    return out;
}

// Works out the stream's full length from its first bytes, so that a reader can reserve room
// early. It returns 0 when the head is incomplete or the kind is not a mesh. The result is a hint
// for a buffer; decode does the checking.
size_t announced_size(const uint8_t *bytes, size_t size) {
    Reader in(bytes, size);
    char magic[8];
    uint32_t version, kind, up, flags, v, t, l;
    if (!in.bytes(magic, 8) || !in.u32(version) || !in.u32(kind) || kind != wire_mesh ||
        !in.u32(up) || !in.u32(flags) || !in.u32(v) || !in.u32(t) || !in.u32(l))
        return 0;
    // Counts every colour array whatever the flags say, so it can exceed the real length. For 8
    // vertices, 12 triangles and no lines it gives 24 + 36 + 12 + 8 = 80 words, where a mesh
    // without colours takes 60. The sum is 64-bit because 32-bit counts could wrap.
    const uint64_t words = 3ull * v + 3ull * t + 2ull * l + uint64_t{t} + l + v;
    return size_t(wire_header_bytes + wire_mesh_head_bytes + 4 * words + sizeof wire_end);
}

// True means the stream was well formed, which includes a reported failure, so the caller must
// look at out.kind before using the mesh. On false, why holds the reason and out may be partly
// filled.
bool decode(const uint8_t *bytes, size_t size, WireResult &out, std::string &why) {
    Reader in(bytes, size);
    auto broken = [&](const char *what) {
        why = what;
        return false;
    };
    char magic[8];
    uint32_t version, kind;
    if (!in.bytes(magic, 8) || std::memcmp(magic, wire_magic, 8) != 0)
        return broken("its output is not an import stream");
    if (!in.u32(version) || version != wire_version)
        return broken("its output is of another version");
    if (!in.u32(kind) || kind > wire_out_of_memory) return broken("its output is damaged");
    out.kind = WireKind(kind);
    if (kind != wire_mesh) {
        uint32_t n;
        // The reason must fill the rest of the stream exactly, which is why the read below needs
        // no check of its own.
        if (!in.u32(n) || n > wire_longest_reason || n != in.left())
            return broken("its output is damaged");
        out.reason.resize(n);
        in.bytes(out.reason.data(), n);
        return true;
    }
    uint32_t up, flags, v, t, l;
    // Unknown flag bits are refused, since they could stand for arrays that the length below would
    // not count.
    if (!in.u32(up) || !in.u32(flags) || !in.u32(v) || !in.u32(t) || !in.u32(l) ||
        up < up_plus_x || up > up_minus_z || (flags & ~uint32_t(wire_material_colours | wire_vertex_colours)) ||
        v > wire_largest_count || t > wire_largest_count || l > wire_largest_count)
        return broken("its output is damaged");
    // What the counts take must be exactly what is there, before anything
    // of that size is allocated.
    const uint64_t words = 3ull * v + 3ull * t + 2ull * l +
                           (flags & wire_material_colours ? uint64_t{t} + l : 0) +
                           (flags & wire_vertex_colours ? v : 0);
    if (in.left() != 4 * words + sizeof wire_end) return broken("its output is damaged");
    ImportedMesh &m = out.mesh;
    m.up = up;
    // The length check has shown that all the arrays fit, so the results of these reads can be
    // ignored.
    in.vector(m.positions, 3 * size_t(v));
    in.vector(m.triangles, 3 * size_t(t));
    in.vector(m.lines, 2 * size_t(l));
    if (flags & wire_material_colours) {
        in.vector(m.triangle_colours, t);
        in.vector(m.line_colours, l);
    }
    if (flags & wire_vertex_colours) in.vector(m.vertex_colours, v);
    char end[4];
    // With the length already exact, this finds content that is wrong in spite of its fitting
    // size.
    if (!in.bytes(end, 4) || std::memcmp(end, wire_end, 4) != 0)
        return broken("its output is damaged");
    // Whoever receives the mesh can then use each index on the vertices without a check of its
    // own.
    if (!all_below(m.triangles, v) || !all_below(m.lines, v))
        return broken("its output names a vertex outside the mesh");
    if (!colours_valid(m.triangle_colours) || !colours_valid(m.line_colours) ||
        !colours_valid(m.vertex_colours))
        return broken("its output is damaged");
    return true;
}

}  // namespace render
