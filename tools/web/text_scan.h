// SPDX-License-Identifier: MIT
// Words and numbers of a text mesh file, read within its buffer.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace meshfile {

// A cursor over [at, end): lines, and words within a line.
struct TextScan {
    const char *at;
    const char *end;
    int line = 1;

    TextScan(const uint8_t *bytes, size_t size)
        : at(reinterpret_cast<const char *>(bytes)),
          end(reinterpret_cast<const char *>(bytes) + size) {}

    bool done() const { return at >= end; }

    // The rest of the current line (without its end) and the cursor moved
    // past it; "\r\n" ends a line too.
    std::string_view next_line() {
        const char *start = at;
        const void *nl = std::memchr(at, '\n', size_t(end - at));
        const char *stop = nl ? static_cast<const char *>(nl) : end;
        at = nl ? stop + 1 : end;
        ++line;
        if (stop > start && stop[-1] == '\r') --stop;
        return std::string_view(start, size_t(stop - start));
    }
};

inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The next word of `text` (cut off from it), or "" at its end; a new line
// counts as space, for formats whose words run over lines.
inline std::string_view next_word(std::string_view &text) {
    size_t i = 0;
    while (i < text.size() && (is_space(text[i]) || text[i] == '\n')) ++i;
    size_t j = i;
    while (j < text.size() && !is_space(text[j]) && text[j] != '\n') ++j;
    std::string_view word = text.substr(i, j - i);
    text.remove_prefix(j);
    return word;
}

// A word as a number of type Real (float or double), by the arithmetic of
// the render tool's importer rather than correctly rounded, so that a file
// gives the page the very vertices it gives the tool: the whole part
// converted from an integer, the first 15 digits of the fraction scaled by
// a power of ten in double and added in Real, an exponent applied as a
// Real power of ten.  "nan" and "inf" read as such (the library refuses
// them with a message of its own); anything else that is not all number is
// refused.
template <typename Real>
bool parse_real(std::string_view word, Real &out) {
    static constexpr double tenths[16] = {0.0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                          1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};
    size_t i = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) ++i;
    auto lower = [&](size_t k) { return k < word.size() ? char(word[k] | 0x20) : 0; };
    auto digit = [&](size_t k) { return k < word.size() && word[k] >= '0' && word[k] <= '9'; };
    if (word.size() - i == 3 && lower(i) == 'n' && lower(i + 1) == 'a' && lower(i + 2) == 'n') {
        out = std::numeric_limits<Real>::quiet_NaN();
        return true;
    }
    if ((word.size() - i == 3 || word.size() - i == 8) && lower(i) == 'i' && lower(i + 1) == 'n' &&
        lower(i + 2) == 'f') {
        out = negative ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
        return word.size() - i == 3 || word.substr(i + 3) == "inity" || word.substr(i + 3) == "INITY";
    }
    if (!digit(i) && !(i < word.size() && word[i] == '.' && digit(i + 1))) return false;
    // At most 19 digits, so that the integer cannot wrap.
    auto digits = [&](size_t limit, uint64_t &value, unsigned &count) {
        value = 0, count = 0;
        for (; digit(i); ++i)
            if (count < limit) value = value * 10 + uint64_t(word[i] - '0'), ++count;
            else if (limit == 19) return false;
        return true;
    };
    uint64_t value;
    unsigned count;
    Real f = 0;
    if (word[i] != '.') {
        if (!digits(19, value, count)) return false;
        f = static_cast<Real>(value);
    }
    if (i < word.size() && word[i] == '.' && digit(i + 1)) {
        ++i;
        digits(15, value, count);  // later digits are read past
        f += static_cast<Real>(static_cast<double>(value) * tenths[count]);
    } else if (i < word.size() && word[i] == '.') {
        ++i;
    }
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        const bool down = i < word.size() && word[i] == '-';
        if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
        if (!digit(i) || !digits(19, value, count)) return false;
        Real exponent = static_cast<Real>(value);
        if (down) exponent = -exponent;
        f *= std::pow(static_cast<Real>(10), exponent);
    }
    if (i != word.size()) return false;
    out = negative ? -f : f;
    return true;
}

inline bool parse_float(std::string_view word, float &out) { return parse_real(word, out); }

// A word as a whole number of at most 18 digits, with its sign.
inline bool parse_int(std::string_view word, int64_t &out) {
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
    if (i == word.size() || word.size() - i > 18) return false;
    int64_t v = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        v = v * 10 + (word[i] - '0');
    }
    out = negative ? -v : v;
    return true;
}

// A word of a file as it may be quoted in a message: at most 24 characters,
// anything but printable ASCII as '?'.
inline std::string quoted(std::string_view word) {
    std::string q = "\"";
    for (size_t i = 0; i < word.size() && i < 24; ++i)
        q += (word[i] >= 32 && word[i] < 127) ? word[i] : '?';
    if (word.size() > 24) q += "...";
    return q + "\"";
}

// The next three words of `text` as a vertex's coordinates, appended to
// `out`; "" or the message for the word that is no number.
inline std::string read_point(std::string_view &text, std::vector<float> &out) {
    for (int k = 0; k < 3; ++k) {
        float v;
        const std::string_view number = next_word(text);
        if (!parse_float(number, v)) return "a vertex has " + quoted(number) + " for a coordinate";
        out.push_back(v);
    }
    return "";
}

// "line 12: " for messages.
inline std::string at_line(int line) { return "line " + std::to_string(line) + ": "; }


}  // namespace meshfile
