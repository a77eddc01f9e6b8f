// SPDX-License-Identifier: MIT
// The device context fills exactly the pixels that GDI fills.
//
// tests/data/gdi_fill.txt holds, for every polygon of gdi_fill_cases.h, the
// pixels GDI covered when the Windows suite drew it through
// displist_draw_plate into a DIB section.  Both suites draw the polygons again
// and compare pixel for pixel: the Windows one against real GDI, the POSIX one
// through the library's own device context.  Running the Windows suite with
// VV_WRITE_GDI_FIXTURE=1 writes the file anew from GDI.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_fill_cases.h"
#include "test_surface.h"

namespace {

using gdi_fill::polygon_case;
using picture = std::vector<std::string>;

const char *const fixture_path = VV_TEST_DATA "/gdi_fill.txt";

// Compares the whole 32-bit word, so a pixel with the right colour but a stray top byte shows up
// as '?' instead of passing for a known one.
char cell(uint32_t pixel) {
    if (pixel == gdi_fill::background_pixel) return '.';
    if (pixel == gdi_fill::fill_pixel) return '#';
    if (pixel == gdi_fill::pen_pixel) return 'o';
    return '?';
}

picture to_picture(const uint32_t *pixels) {
    picture rows;
    for (int32_t y = 0; y < gdi_fill::height; ++y) {
        std::string r;
        for (int32_t x = 0; x < gdi_fill::width; ++x) r += cell(pixels[y * gdi_fill::width + x]);
        rows.push_back(r);
    }
    return rows;
}

// The platform's device context over the cases' surface.
class surface {
public:
    surface() : s_(gdi_fill::width, gdi_fill::height, gdi_fill::pen_colorref) {}
    bool ready() const { return s_.ready(); }
    // Clears before drawing, so a picture holds one polygon alone and the order of the cases does
    // not matter. Call it only once ready() has returned true.
    picture draw(const polygon_case &c) {
        s_.clear(gdi_fill::background_pixel);
        displist_draw_plate(s_.dc(), c.points.data(), static_cast<int32_t>(c.points.size()),
                            gdi_fill::fill_colorref, c.outline);
        return to_picture(s_.pixels());
    }

private:
    draw_test::test_surface s_;
};

// Writes the vertex count, then each point after two spaces: the triangle (0,0), (4,0), (0,4)
// gives "3  0 0  4 0  0 4". The fixture is written and checked with this same text, so a change of
// spacing makes the stored points lines mismatch.
std::string points_text(const polygon_case &c) {
    std::ostringstream s;
    s << c.points.size();
    for (const clip_point &p : c.points) s << "  " << p.x << ' ' << p.y;
    return s.str();
}

// One case in the fixture: its polygon as drawn, then the picture.
struct fixture_entry {
    std::string outline, points;
    picture rows;
};

// Parses line by line with e as the state: null between cases, otherwise the entry being filled.
// On failure it sets error and returns what it has so far, so the caller must test error before
// using the map.
std::map<std::string, fixture_entry> read_fixture(std::string &error) {
    std::map<std::string, fixture_entry> entries;
    std::ifstream in(fixture_path);
    if (!in) {
        error = std::string("cannot open ") + fixture_path;
        return entries;
    }
    std::string line, name;
    fixture_entry *e = nullptr;
    while (std::getline(in, line)) {
        // getline drops only the '\n'. With CRLF line ends the '\r' left behind would spoil the
        // rows and the test for "end".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Skipped only outside a case: inside one, a line starting with '#' is a picture row whose
        // first pixel is filled.
        if (!e && (line.empty() || line[0] == '#')) continue;  // comments between cases
        if (line.rfind("case ", 0) == 0) {
            name = line.substr(5);
            // A name that occurs twice finds the same entry again and appends to its rows, which
            // makes the picture too tall to match.
            e = &entries[name];
        } else if (!e) {
            error = "text before the first case: " + line;
            return entries;
        } else if (line.rfind("outline ", 0) == 0) {
            e->outline = line.substr(8);
        } else if (line.rfind("points ", 0) == 0) {
            e->points = line.substr(7);
        } else if (line == "end") {
            // Without this the blank line before the next case would be taken for a picture row.
            e = nullptr;
        } else {
            e->rows.push_back(line);
        }
    }
    return entries;
}

#if defined(_WIN32)
void write_fixture(surface &s) {
    // Binary mode keeps '\n' as written, where text mode on Windows would turn it into CRLF.
    std::ofstream out(fixture_path, std::ios::binary);
    out << "# Pixels covered by GDI for the polygons of tests/draw/gdi_fill_cases.h,\n"
        << "# drawn with displist_draw_plate into a " << gdi_fill::width << " x "
        << gdi_fill::height << " 32-bit DIB section.\n"
        << "# '.' untouched, '#' fill colour, 'o' pen colour.  Written by the Windows\n"
        << "# suite (vv_draw_tests.exe) when VV_WRITE_GDI_FIXTURE=1 is set.\n";
    for (const polygon_case &c : gdi_fill::cases()) {
        out << "\ncase " << c.name << "\noutline " << c.outline << "\npoints " << points_text(c)
            << "\n";
        for (const std::string &r : s.draw(c)) out << r << "\n";
        out << "end\n";
    }
}
#endif

std::string side_by_side(const picture &want, const picture &got) {
    std::string s = "GDI                               this device context\n";
    // Runs to the taller picture. Rows missing on the left become blanks, so the right column
    // stays in line.
    for (size_t y = 0; y < want.size() || y < got.size(); ++y)
        s += (y < want.size() ? want[y] : std::string(gdi_fill::width, ' ')) + "  " +
             (y < got.size() ? got[y] : std::string()) + "\n";
    return s;
}

TEST(GdiFill, EveryPolygonCoversExactlyThePixelsOfGdi) {
    surface s;
    ASSERT_TRUE(s.ready());
#if defined(_WIN32)
    const char *write = std::getenv("VV_WRITE_GDI_FIXTURE");
    // Done before the read below, so the same run checks the new file. Unset, empty and "0" all
    // leave the file alone.
    if (write && *write && std::string(write) != "0") write_fixture(s);
#endif
    std::string error;
    std::map<std::string, fixture_entry> fixture = read_fixture(error);
    ASSERT_EQ(error, "");
    // Together with the lookup of each case below, equal sizes also catch entries left over from a
    // removed case.
    EXPECT_EQ(fixture.size(), gdi_fill::cases().size()) << "the fixture is older than the cases";
    EXPECT_GE(fixture.size(), 30u);
    for (const polygon_case &c : gdi_fill::cases()) {
        auto it = fixture.find(c.name);
        if (it == fixture.end()) {
            ADD_FAILURE() << "no fixture pixels for \"" << c.name << "\"";
            continue;
        }
        const fixture_entry &e = it->second;
        EXPECT_EQ(e.outline, std::to_string(c.outline)) << c.name;
        // Tells a polygon edited since the fixture was written from a real difference in the fill.
        EXPECT_EQ(e.points, points_text(c)) << c.name << ": the fixture is older than the case";
        picture got = s.draw(c);
        EXPECT_EQ(got, e.rows) << c.name << "\n" << side_by_side(e.rows, got);
    }
}

}  // namespace
