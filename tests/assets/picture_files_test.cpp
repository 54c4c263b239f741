// The committed picture files, decoded and held against their descriptions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <utility>

#include "platform/pixel_image.h"
#include "tests/assets/bitmap_decoder.h"

namespace assets_test {
namespace {

// Loads picture files through the tests' own reader and checks headers, sizes and pixels against
// rules written here as plain functions of column and row. Most suites are parameterised: a small
// case struct names a picture and its expected traits, a PrintTo labels it in reports, and an
// INSTANTIATE line supplies the cases. Coordinates count from 0 at the top left, and colours are
// 0xRRGGBB, the form the reader returns, so the constants below compare directly with Pixels::At.
// The suites share no mutable state and can run in any order; they share Load, ExpectEveryPixel
// and the Ground rule.
constexpr std::uint32_t kWhite = 0xFFFFFF, kSilver = 0xC0C0C0, kGrey = 0x808080, kBlack = 0x000000,
                        kRed = 0xFF0000, kDarkRed = 0x800000, kBrown = 0x804000, kOrange = 0xFF8040,
                        kFaceCorner = 0xECE9D8;

// VERMO_ASSETS_DIR has to be defined by the build as a path string; the tests read the pictures
// from there, whatever the working directory is.
std::filesystem::path AssetPath(const std::string& file) { return std::filesystem::path(VERMO_ASSETS_DIR) / file; }
// The reader throws on a format it does not accept, so a malformed picture fails the calling test
// before any pixel is compared.
Bitmap Load(const std::string& file) { return DecodeBitmap(ReadFileBytes(AssetPath(file))); }

// Zero padding keeps the six-digit form: pure blue prints as 0000FF, not FF. The eight bytes hold
// six digits and the terminator, and snprintf cuts a longer value short instead of overrunning the
// buffer.
std::string Hex(std::uint32_t c) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", c);
    return text;
}

// Test names after the file a case reads.
struct FileName {
    // A template, so that one functor serves each case struct that has a `file` member.
    template <typename Info>
    std::string operator()(const Info& info) const {
        // GoogleTest takes only letters, digits and underscores in a test name, so the text from
        // the dot on is cut: "picNull.bmp" becomes "picNull". Two files differing only in
        // extension would clash within one suite.
        return info.param.file.substr(0, info.param.file.find('.'));
    }
};

// Compares every pixel of a picture with a rule; reports the first few that differ.
void ExpectEveryPixel(const Pixels& p, const std::function<std::uint32_t(int, int)>& expected,
                      const std::string& what) {
    // Counts differing pixels, not reports. ADD_FAILURE does not stop the test, so the scan goes
    // on and the count is what limits the output.
    int faults = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // The order of the two conditions matters: the count rises only for a pixel that
            // differs. From the sixth on nothing is printed, but the test has already been marked
            // as failed by then.
            if (p.At(x, y) != expected(x, y) && ++faults <= 5) {
                ADD_FAILURE() << what << " (" << x << ", " << y << ") is #" << Hex(p.At(x, y)) << ", expected #"
                              << Hex(expected(x, y));
            }
        }
    }
}

// ---- Formats -----------------------------------------------------------------------------------

struct Format {
    std::string file;
    int width, height, bits;
};

// Ten pictures listed by name, eight numerals and ten digits: 28 cases, each run through both
// BitmapFormat tests. A new bitmap gets its header checked only once it is added here.
std::vector<Format> AllBitmapFormats() {
    std::vector<Format> formats = {{"picNull.bmp", 17, 17, 24},     {"imgPressed.bmp", 17, 17, 24},
                                   {"imgFlag.bmp", 16, 16, 8},      {"imgNullMine.bmp", 16, 16, 24},
                                   {"imgMine.bmp", 16, 16, 24},     {"imgBlown.bmp", 16, 16, 24},
                                   {"imgWrongMine.bmp", 16, 16, 8}, {"imgSmile.bmp", 30, 29, 24},
                                   {"imgNotSmile.bmp", 30, 30, 24}, {"frmNewLevel.bmp", 171, 146, 24}};
    // The file numbers start at 0 while the numerals drawn start at 1, so picNumber0 shows a 1 and
    // picNumber7 an 8.
    for (int n = 0; n < 8; ++n) formats.push_back({"picNumber" + std::to_string(n) + ".bmp", 16, 16, 24});
    for (int d = 0; d < 10; ++d) formats.push_back({"imgText" + std::to_string(d) + ".bmp", 13, 23, 24});
    return formats;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Format.
// Without it a failing case would be shown as a dump of the struct's raw bytes.
void PrintTo(const Format& c, std::ostream* os) { *os << c.file; }

class BitmapFormat : public testing::TestWithParam<Format> {};

TEST_P(BitmapFormat, HeaderIsUncompressedBottomUpAtItsDepth) {
    const Format& f = GetParam();
    const auto bytes = ReadFileBytes(AssetPath(f.file));
    const Bitmap b = DecodeBitmap(bytes);
    // A palette entry takes four bytes, so an 8-bit file carries 1024 bytes of palette between its
    // headers and its pixels; a 24-bit file has none.
    const std::uint32_t paletteBytes = f.bits == 8 ? 256 * 4 : 0;
    // Rows are padded to a multiple of four bytes. The integer division rounds up to whole 32-bit
    // words before the multiplication: 17 pixels at 24 bits are 408 bits, (408 + 31) / 32 = 13
    // words, 52 bytes, of which 51 hold pixels.
    const std::uint32_t stride = static_cast<std::uint32_t>((f.width * f.bits + 31) / 32 * 4);

    // The two letters have no terminating zero, so the length has to be given.
    EXPECT_EQ(std::string(b.magic, 2), "BM");
    EXPECT_EQ(b.fileSizeField, bytes.size());
    EXPECT_EQ(b.info.size, 40u);
    EXPECT_EQ(b.info.width, f.width);
    EXPECT_EQ(b.info.height, f.height);  // positive: bottom-up
    EXPECT_EQ(b.info.planes, 1);
    EXPECT_EQ(b.info.bitsPerPixel, f.bits);
    EXPECT_EQ(b.info.compression, 0u);
    // 14 bytes of file header and 40 of info header come first: pixels start at byte 54 in a
    // 24-bit file and at 1078 in an 8-bit one.
    EXPECT_EQ(b.pixelOffset, 14u + 40u + paletteBytes);
    // The format also lets 0 stand for a full palette, but these files must state 256 outright.
    EXPECT_EQ(b.info.coloursUsed, f.bits == 8 ? 256u : 0u);
    EXPECT_EQ(b.info.imageSize, stride * static_cast<std::uint32_t>(f.height));
    // The pixels must end the file exactly, with nothing after them. For picNull.bmp that is 54 +
    // 52 * 17 = 938 bytes.
    EXPECT_EQ(bytes.size(), b.pixelOffset + stride * static_cast<std::uint32_t>(f.height));
}

// The program's own decoder, which every backend uses, reads each file as this reader does.
TEST_P(BitmapFormat, TheGamesDecoderReadsEveryPixelAsTheFormatSays) {
    const auto bytes = ReadFileBytes(AssetPath(GetParam().file));
    const Pixels expected = DecodeBitmap(bytes).pixels;
    // Pixels from this decoder carry an alpha byte above the colour, so the comparison below sets
    // FF there on the expected side as well.
    const platform::PixelImage got = platform::DecodeBitmapFile(bytes, 0xFF000000u);
    // The sizes are asserted, not just expected, because the loop uses the game's size to index
    // the other picture; going on with a mismatch would compare the wrong pixels or run out of
    // range.
    ASSERT_EQ(got.width, expected.width);
    ASSERT_EQ(got.height, expected.height);
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            ASSERT_EQ(got.data[static_cast<std::size_t>(y * got.width + x)], 0xFF000000u | expected.At(x, y))
                << "at (" << x << ", " << y << ")";
}

// One instantiation covers both TEST_P bodies of this fixture.
INSTANTIATE_TEST_SUITE_P(EveryFile, BitmapFormat, testing::ValuesIn(AllBitmapFormats()), FileName());

// ---- Tiles ---------------------------------------------------------------------------------------

struct TileCase {
    std::string file;
    std::function<std::uint32_t(int, int)> expected;
};

void PrintTo(const TileCase& c, std::ostream* os) { *os << c.file; }

class Tile : public testing::TestWithParam<TileCase> {};

TEST_P(Tile, EdgesAndInsideAreExact) {
    // Only the pixels the picture has are visited, so its size is left to the BitmapFormat suite,
    // which lists the same files.
    ExpectEveryPixel(Load(GetParam().file).pixels, GetParam().expected, GetParam().file);
}

// Raised: light top row and left column, grey right column and bottom row.
std::uint32_t Raised(int x, int y) {
    // The light edge is tested first and so owns the shared corners: (16, 0) and (0, 16) are
    // white, and grey runs from 1 to 16 along the right and the bottom.
    if (y == 0 || x == 0) return kWhite;
    if (x == 16 || y == 16) return kGrey;
    return kSilver;
}

// Sunken: grey top and left, taking only their first 16 pixels; light bottom row and right column.
std::uint32_t Sunken(int x, int y) {
    // Light comes first here too, which is what stops the grey at 15: (16, 0) and (0, 16) are
    // white while (15, 0) and (0, 15) are grey.
    if (y == 16 || x == 16) return kWhite;
    if (y == 0 || x == 0) return kGrey;
    return kSilver;
}

// The opened-cell ground: one grey line along the top and the left, nothing light.
std::uint32_t Ground(int x, int y) { return x == 0 || y == 0 ? kGrey : kSilver; }

INSTANTIATE_TEST_SUITE_P(Pictures, Tile,
                         testing::Values(TileCase{"picNull.bmp", Raised}, TileCase{"imgPressed.bmp", Sunken},
                                         TileCase{"imgNullMine.bmp", Ground}),
                         FileName());

// ---- Mines ---------------------------------------------------------------------------------------

// The mine as described: body rows of 5, 7, 9 x 5, 7, 5 pixels; spikes; diagonal tips.
bool MineInk(int x, int y) {
    // Half of each row's width without the middle pixel: 2 in row 4 gives columns 6 to 10, five
    // pixels, and 4 in row 6 gives columns 4 to 12, nine pixels.
    const int halfWidth[] = {2, 3, 4, 4, 4, 4, 4, 3, 2};  // rows 4 to 12 about column 8
    // The row range must be tested before the table is read; it keeps the index y - 4 within 0 to
    // 8.
    const bool body = y >= 4 && y <= 12 && std::abs(x - 8) <= halfWidth[y - 4];
    // Each spike continues the body outwards by two pixels, so the ink reaches from 2 to 14 both
    // ways.
    const bool spike = (x == 8 && (y == 2 || y == 3 || y == 13 || y == 14)) ||
                       (y == 8 && (x == 2 || x == 3 || x == 13 || x == 14));
    // The tips stand apart from the body: row 4 has ink at columns 6 to 10, so column 5 lies empty
    // between it and the tip at (4, 4).
    const bool tip = (x == 4 || x == 12) && (y == 4 || y == 12);
    return body || spike || tip;
}
// These four pixels lie inside the body, so a caller has to test them before MineInk or they would
// count as black.
bool Highlight(int x, int y) { return (x == 6 || x == 7) && (y == 6 || y == 7); }

// Two strokes two pixels wide, from (2, 3) to (14, 14) and from (14, 3) to (2, 14).
bool Cross(int x, int y) {
    // Each pair of terms is one stroke. Row 3 gives columns 2, 3 and 13, 14; row 14 gives 13, 14
    // and 2, 3. Where they meet the strokes overlap, so row 8 is red from column 7 to 9.
    return y >= 3 && y <= 14 && (x == y - 1 || x == y || x == 16 - y || x == 17 - y);
}

struct MineCase {
    std::string file;
    // The ground's colour inside the grey line; the top row and left column stay grey whatever it
    // is.
    std::uint32_t surface;
    bool crossed;
};

void PrintTo(const MineCase& c, std::ostream* os) { *os << c.file; }

class Mine : public testing::TestWithParam<MineCase> {};

TEST_P(Mine, BodySpikesTipsAndHighlightOnItsGround) {
    const MineCase& c = GetParam();
    ExpectEveryPixel(
        Load(c.file).pixels,
        [&c](int x, int y) {
            // The tests run from the topmost layer down: cross, highlight, mine, ground. Changing
            // their order would change the expected picture, since the cross covers part of the
            // highlight and the highlight lies within the mine.
            if (c.crossed && Cross(x, y)) return kRed;
            if (Highlight(x, y)) return kWhite;
            if (MineInk(x, y)) return kBlack;
            return x == 0 || y == 0 ? kGrey : c.surface;
        },
        c.file);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Mine,
                         testing::Values(MineCase{"imgMine.bmp", kSilver, false},
                                         MineCase{"imgBlown.bmp", kRed, false},
                                         MineCase{"imgWrongMine.bmp", kSilver, true}),
                         FileName());

TEST(WrongMine, OnlyOnePixelOfTheHighlightStaysWhite) {
    const Pixels p = Load("imgWrongMine.bmp").pixels;
    std::set<std::pair<int, int>> white;
    for (int y = 1; y < 16; ++y)
        for (int x = 1; x < 16; ++x)
            if (p.At(x, y) == kWhite) white.insert({x, y});
    // The highlight covers columns 6 and 7 of rows 6 and 7. The cross takes columns 5, 6, 10 and
    // 11 in row 6 and 6, 7, 9 and 10 in row 7, which leaves (7, 6) alone.
    EXPECT_EQ(white, (std::set<std::pair<int, int>>{{7, 6}}));
}

// ---- Flag ----------------------------------------------------------------------------------------

bool MastOrBase(int x, int y) {
    // The mast starts right under the pennant's edge, which ends at row 7 in the same column. The
    // base widens downwards, four pixels in row 10 and eight in rows 11 and 12.
    return (x == 8 && (y == 8 || y == 9)) || (y == 10 && x >= 6 && x <= 9) || ((y == 11 || y == 12) && x >= 4 && x <= 11);
}

std::uint32_t FlagBevel(int x, int y) {
    // These are the pixels where the light and the dark edge meet, on the diagonal x + y = 15.
    // They must be picked out first, or the grey test below would claim them.
    if ((x == 15 && y == 0) || (x == 14 && y == 1) || (x == 0 && y == 15) || (x == 1 && y == 14)) return kSilver;
    // The diagonal divides the two-pixel border: (13, 1) sums to 14 and is light, while (15, 1)
    // sums to 16 and falls through to grey.
    if (x + y < 15 && (x <= 1 || y <= 1)) return kWhite;
    if (x >= 14 || y >= 14) return kGrey;
    return kSilver;
}

TEST(Flag, BevelPennantMastAndBase) {
    const Bitmap b = Load("imgFlag.bmp");
    // The pennant's slope between its edge and its tip is the drawer's; its edge, tip and reach are fixed.
    ExpectEveryPixel(
        b.pixels,
        [&b](int x, int y) {
            if (x >= 2 && x <= 13 && y >= 2 && y <= 13) {
                if (MastOrBase(x, y)) return kBlack;
                // In this box the expected colour follows the picture itself: red is accepted as
                // red, and any other colour is held to silver. So the slope is free, but no third
                // colour can slip in.
                if (x >= 4 && x <= 8 && y >= 3 && y <= 7) return b.pixels.At(x, y) == kRed ? kRed : kSilver;
                return kSilver;
            }
            return FlagBevel(x, y);
        },
        "imgFlag");
    for (int y = 3; y <= 7; ++y) EXPECT_EQ(b.pixels.At(8, y), kRed) << "pennant edge, row " << y;
    EXPECT_EQ(b.pixels.At(4, 5), kRed) << "pennant tip";
    for (int y = 3; y <= 7; ++y) {
        // Row 5 is the tip's own row, whose pixel in column 4 was just required to be red.
        if (y != 5) {
            EXPECT_NE(b.pixels.At(4, y), kRed) << "only the tip reaches column 4";
        }
        // Together with the red edge in column 8 this makes the red of a row one unbroken run: red
        // at 5 demands red at 6, then at 7, then at 8.
        for (int x = 5; x < 8; ++x) {
            // No hole inside the pennant: a red pixel has red on its right, up to the edge.
            if (b.pixels.At(x, y) == kRed) {
                EXPECT_EQ(b.pixels.At(x + 1, y), kRed) << x << ", " << y;
            }
        }
    }
}

// ---- Numerals ------------------------------------------------------------------------------------

struct NumeralCase {
    int member;
    std::uint32_t colour;
};

void PrintTo(const NumeralCase& c, std::ostream* os) { *os << "picNumber" << c.member; }

class Numeral : public testing::TestWithParam<NumeralCase> {};

TEST_P(Numeral, BoldInItsColourWithinItsBoxOnTheGround) {
    const int member = GetParam().member;
    const std::uint32_t colour = GetParam().colour;
    const Pixels p = Load("picNumber" + std::to_string(member) + ".bmp").pixels;
    // The ground's grey line is no part of the numeral, even for the grey 8.
    const auto ink = [&](int x, int y) { return x >= 1 && y >= 1 && x < 16 && y < 16 && p.At(x, y) == colour; };
    // The extremes start inside out, so a picture without any ink keeps top at 16 and fails the
    // check of row 3 below.
    int top = 16, bottom = -1, left = 16, right = -1;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (ink(x, y)) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
                // Bold: every pixel of the numeral lies in a solid 2 x 2 block of it.
                EXPECT_TRUE((ink(x - 1, y) || ink(x + 1, y)) && (ink(x, y - 1) || ink(x, y + 1)) &&
                            ((ink(x - 1, y) && ink(x, y - 1) && ink(x - 1, y - 1)) ||
                             (ink(x + 1, y) && ink(x, y - 1) && ink(x + 1, y - 1)) ||
                             (ink(x - 1, y) && ink(x, y + 1) && ink(x - 1, y + 1)) ||
                             (ink(x + 1, y) && ink(x, y + 1) && ink(x + 1, y + 1))))
                    << "thin pixel at (" << x << ", " << y << ")";
            } else {
                // What is not ink must be exactly the ground, so blended edge pixels are refused
                // as well. For member 7 the grey top row and left column land here and match.
                EXPECT_EQ(p.At(x, y), Ground(x, y)) << "(" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(top, 3);
    EXPECT_EQ(bottom, 12);
    // Height is exact but width is only bounded, since the numerals need not be equally wide.
    EXPECT_GE(left, 3);
    EXPECT_LE(right, 12);
}

INSTANTIATE_TEST_SUITE_P(Members, Numeral,
                         testing::Values(NumeralCase{0, 0x0000FF}, NumeralCase{1, 0x008000}, NumeralCase{2, 0xFF0000},
                                         NumeralCase{3, 0x000080}, NumeralCase{4, 0x800000}, NumeralCase{5, 0x008080},
                                         NumeralCase{6, 0x000000}, NumeralCase{7, 0x808080}),
                         [](const auto& info) { return "picNumber" + std::to_string(info.param.member); });

TEST(Numerals, NoTwoShareAShape) {
    std::vector<std::vector<bool>> shapes;
    for (int member = 0; member < 8; ++member) {
        const Pixels p = Load("picNumber" + std::to_string(member) + ".bmp").pixels;
        // Records where the picture departs from the ground, not in which colour, so two numerals
        // of one shape are caught even when their colours differ.
        std::vector<bool> shape;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) shape.push_back(p.At(x, y) != Ground(x, y));
        // Each shape is compared with those before it, so a pair is tested once. The inner
        // product, with inequality in place of multiplication, counts the positions at which the
        // two differ.
        for (std::size_t other = 0; other < shapes.size(); ++other) {
            // At least a full bar's worth of pixels must tell any two numerals apart.
            const auto differ = std::inner_product(shape.begin(), shape.end(), shapes[other].begin(), 0,
                                                   std::plus<>(), std::not_equal_to<>());
            EXPECT_GE(differ, 6) << "numerals " << member + 1 << " and " << other + 1;
        }
        shapes.push_back(shape);
    }
}

// ---- Seven-segment digits ------------------------------------------------------------------------

// Each segment's spine: the middle line of its three pixels, without the pointed ends.
struct Segment {
    char name;
    bool horizontal;
    int line;          // the middle row (horizontal) or column (upright)
    int from, to;      // the spine's extent along the segment
};
// The spines keep clear of their neighbours: the bars span columns 4 to 8, between uprights
// occupying 1 to 3 and 9 to 11, and the uprights' rows likewise miss the bars' three. So a lit
// segment cannot disturb the check of an unlit one beside it.
const Segment kSegments[] = {
    {'a', true, 2, 4, 8},   {'g', true, 11, 4, 8},   {'d', true, 20, 4, 8},
    {'f', false, 2, 4, 8},  {'b', false, 10, 4, 8},  {'e', false, 2, 14, 18}, {'c', false, 10, 14, 18},
};

struct DigitCase {
    int digit;
    // The letters of the lit segments, as named in kSegments; a segment not listed must be dotted.
    std::string lit;
};

void PrintTo(const DigitCase& c, std::ostream* os) { *os << "imgText" << c.digit; }

class Digit : public testing::TestWithParam<DigitCase> {};

TEST_P(Digit, LitSegmentsRedUnlitOnesDottedOnBlack) {
    const DigitCase& c = GetParam();
    const Pixels p = Load("imgText" + std::to_string(c.digit) + ".bmp").pixels;
    for (int x = 0; x < 13; ++x) {
        EXPECT_EQ(p.At(x, 0), kBlack) << "top margin";
        EXPECT_EQ(p.At(x, 22), kBlack) << "bottom margin";
    }
    for (int y = 0; y < 23; ++y) {
        EXPECT_EQ(p.At(0, y), kBlack) << "left margin";
        EXPECT_EQ(p.At(12, y), kBlack) << "right margin";
    }

    for (const Segment& s : kSegments) {
        const bool lit = c.lit.find(s.name) != std::string::npos;
        for (int across = -1; across <= 1; ++across) {
            for (int along = s.from; along <= s.to; ++along) {
                // Turns segment coordinates into picture ones: for g, across -1 and along 4 give
                // (4, 10); for b they give (9, 4).
                const int x = s.horizontal ? along : s.line + across;
                const int y = s.horizontal ? s.line + across : along;
                if (lit) {
                    EXPECT_EQ(p.At(x, y), kRed) << "segment " << s.name << " at (" << x << ", " << y << ")";
                } else {
                    // Dotted: every other pixel dark red, the rest black, along and across.
                    const bool dark = p.At(x, y) == kDarkRed;
                    EXPECT_TRUE(dark || p.At(x, y) == kBlack) << s.name << " (" << x << ", " << y << ")";
                    const int nx = s.horizontal ? x + 1 : x, ny = s.horizontal ? y : y + 1;
                    // The last pixel of the spine has no partner to check, because beyond it lies
                    // the pointed end, where the dot pattern is not fixed here.
                    if (along < s.to) {
                        // Exactly one of two neighbours along the segment may be dark red, so both
                        // an even fill and a gap of two black pixels fail.
                        EXPECT_NE(dark, p.At(nx, ny) == kDarkRed) << s.name << " (" << x << ", " << y << ")";
                    }
                }
            }
        }
    }
    // Uprights come to a point on their middle column at their first and last rows.
    for (const Segment& s : kSegments) {
        if (s.horizontal) continue;
        const bool lit = c.lit.find(s.name) != std::string::npos;
        // The spine stops two rows short of each tip, so the upper uprights end at rows 2 and 10
        // and the lower ones at 12 and 20.
        for (int y : {s.from - 2, s.to + 2}) {
            // This holds beside a lit bar too: digit 7 lights a but not f, so (2, 2) must not be
            // red.
            EXPECT_EQ(p.At(s.line, y) == kRed, lit) << "tip of " << s.name << " at row " << y;
            // Looks towards the picture's side edge, column 1 or 11. The inner neighbour would not
            // do, since a lit bar may rightly be red there.
            const int outside = s.line < 6 ? s.line - 1 : s.line + 1;
            EXPECT_NE(p.At(outside, y), kRed) << "tip of " << s.name << " is pointed at row " << y;
        }
    }
    // Red only where a lit segment lies: the rows or columns its description gives.
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 13; ++x) {
            if (p.At(x, y) != kRed) {
                EXPECT_TRUE(p.At(x, y) == kBlack || p.At(x, y) == kDarkRed) << "(" << x << ", " << y << ")";
                continue;
            }
            // A red pixel needs just one lit segment whose full box holds it. The boxes are wider
            // than the spines because they take in the pointed ends, so this bounds the red
            // without fixing the shape of the ends.
            const bool inLit = std::any_of(std::begin(kSegments), std::end(kSegments), [&](const Segment& s) {
                if (c.lit.find(s.name) == std::string::npos) return false;
                if (s.horizontal) return std::abs(y - s.line) <= 1 && x >= 1 && x <= 11;
                // The spine's first row, 4 or 14, tells an upper upright from a lower one. Row 11
                // belongs to neither, so red there can only come from g.
                return std::abs(x - s.line) <= 1 && (s.from < 11 ? y >= 2 && y <= 10 : y >= 12 && y <= 20);
            });
            EXPECT_TRUE(inLit) << "stray red at (" << x << ", " << y << ")";
        }
    }
}

// The forms with tails are expected: 6 has its top bar and 9 its bottom bar, while 7 has no upper
// left upright.
INSTANTIATE_TEST_SUITE_P(EveryDigit, Digit,
                         testing::Values(DigitCase{0, "abcdef"}, DigitCase{1, "bc"}, DigitCase{2, "abdeg"},
                                         DigitCase{3, "abcdg"}, DigitCase{4, "bcfg"}, DigitCase{5, "acdfg"},
                                         DigitCase{6, "acdefg"}, DigitCase{7, "abc"}, DigitCase{8, "abcdefg"},
                                         DigitCase{9, "abcdfg"}),
                         [](const auto& info) { return "imgText" + std::to_string(info.param.digit); });

// ---- Faces ---------------------------------------------------------------------------------------

struct FaceCase {
    std::string file;
    int height;
    std::uint32_t upper, lower;  // the mouth's two rows
    // Rows count downwards, so a smile has the larger middleRow and a frown the smaller.
    int endRow, middleRow;       // upper edge at columns 7 and 21, and at columns 13 to 16
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.file; }

class Face : public testing::TestWithParam<FaceCase> {};

TEST_P(Face, CornersEyesMouthAndShading) {
    const FaceCase& c = GetParam();
    const Pixels p = Load(c.file).pixels;
    const int last = c.height - 1;
    for (auto [x, y] : {std::pair{0, 0}, {29, 0}, {0, last}, {29, last}, {1, 1}, {28, 1}})
        EXPECT_EQ(p.At(x, y), kFaceCorner) << "corner (" << x << ", " << y << ")";
    EXPECT_NE(p.At(0, 14), kFaceCorner) << "the disc fills the width";
    EXPECT_NE(p.At(29, 15), kFaceCorner) << "the disc fills the width";
    EXPECT_NE(p.At(14, last), kFaceCorner) << "the disc reaches the picture's last row";

    for (int left : {8, 18}) {
        for (int y = 8; y <= 10; ++y) {
            for (int x = left; x <= left + 2; ++x) {
                // Each eye is three pixels square: an orange two by two block at its upper left,
                // with brown along the right column and the bottom row.
                EXPECT_EQ(p.At(x, y), x <= left + 1 && y <= 9 ? kOrange : kBrown) << "eye (" << x << ", " << y << ")";
            }
        }
    }
    for (int x : {7, 21}) {
        EXPECT_EQ(p.At(x, c.endRow), c.upper) << "mouth end, column " << x;
        EXPECT_EQ(p.At(x, c.endRow + 1), c.lower) << "mouth end, column " << x;
    }
    for (int x = 13; x <= 16; ++x) {
        EXPECT_EQ(p.At(x, c.middleRow), c.upper) << "mouth middle, column " << x;
        EXPECT_EQ(p.At(x, c.middleRow + 1), c.lower) << "mouth middle, column " << x;
    }
    // Two pixels thick all along, in its two colours, every column from 7 to 21.
    for (int x = 7; x <= 21; ++x) {
        // Stays -1 when the column has no upper colour directly above the lower one. The search
        // starts under the eyes and stops before the last row because it also reads the row below.
        int upperAt = -1;
        for (int y = 12; y < last; ++y)
            if (p.At(x, y) == c.upper && p.At(x, y + 1) == c.lower) upperAt = y;
        EXPECT_NE(upperAt, -1) << "mouth column " << x;
        // The mouths bend opposite ways, 19 to 22 for the smile and 21 to 17 for the other, so the
        // limits are taken with min and max.
        EXPECT_GE(upperAt, std::min(c.endRow, c.middleRow)) << "mouth column " << x;
        EXPECT_LE(upperAt, std::max(c.endRow, c.middleRow)) << "mouth column " << x;
        // Compares two truth values, so it works both ways: columns 13 to 16 must be at the middle
        // row and the others must not.
        EXPECT_EQ(upperAt == c.middleRow, x >= 13 && x <= 16) << "only columns 13 to 16 reach the middle, column " << x;
    }

    // Ball shading: brightest at the highlight, darkest on the lower-right rim, about twenty tones.
    std::set<std::uint32_t> tones;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < 30; ++x)
            if (!(y >= 8 && y <= 10 && ((x >= 8 && x <= 10) || (x >= 18 && x <= 20))) && y < 17 && p.At(x, y) != kFaceCorner)
                tones.insert(p.At(x, y));
    EXPECT_EQ(p.At(11, 11), 0xFBF7BAu);
    EXPECT_EQ(p.At(25, 25), 0xCDC94Bu);
    EXPECT_GE(tones.size(), 12u);
    EXPECT_LE(tones.size(), 24u);
}

INSTANTIATE_TEST_SUITE_P(Faces, Face,
                         testing::Values(FaceCase{"imgSmile.bmp", 29, kRed, kBrown, 19, 22},
                                         FaceCase{"imgNotSmile.bmp", 30, kBrown, kRed, 21, 17}),
                         FileName());

TEST(Faces, ShareTheDiscAboveTheMouth) {
    const Pixels smile = Load("imgSmile.bmp").pixels, frown = Load("imgNotSmile.bmp").pixels;
    // Stops at row 16 because the unhappy mouth reaches up to row 17; the heights differ as well,
    // 29 and 30.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 30; ++x) EXPECT_EQ(smile.At(x, y), frown.At(x, y)) << "(" << x << ", " << y << ")";
}

// ---- Icon ----------------------------------------------------------------------------------------

TEST(WindowIcon, OneMaskedImageOf256Colours) {
    const auto bytes = ReadFileBytes(AssetPath("vermo.ico"));
    const Icon icon = DecodeIcon(bytes);
    EXPECT_EQ(icon.reserved, 0);
    EXPECT_EQ(icon.type, 1);
    EXPECT_EQ(icon.count, 1);
    EXPECT_EQ(icon.entryWidth, 16);
    EXPECT_EQ(icon.entryHeight, 16);
    // The field is a single byte and cannot hold 256, so the format writes 0 for it.
    EXPECT_EQ(icon.entryColours, 0);  // 256
    EXPECT_EQ(icon.entryBits, 8);
    EXPECT_EQ(icon.entryOffset + icon.entrySize, bytes.size());
    EXPECT_EQ(icon.info.width, 16);
    // An icon's header counts the colour rows and the mask rows together, hence twice the visible
    // 16.
    EXPECT_EQ(icon.info.height, 32);
    EXPECT_EQ(icon.info.bitsPerPixel, 8);
    EXPECT_EQ(icon.palette.size(), 256u);
    // Header, palette, 16 rows of 16 colour bytes, then 16 mask rows of 16 bits padded to four
    // bytes: 40 + 1024 + 256 + 64 = 1384.
    EXPECT_EQ(icon.entrySize, 40u + 256 * 4 + 16 * 16 + 4 * 16);

    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}, {1, 1}, {14, 14}})
        EXPECT_TRUE(icon.Transparent(x, y)) << "outside the ball (" << x << ", " << y << ")";
    for (int y = 3; y <= 12; ++y)
        for (int x = 3; x <= 12; ++x)
            if (std::hypot(x - 7.5, y - 7.5) < 5.5) {
                EXPECT_FALSE(icon.Transparent(x, y)) << x << ", " << y;
            }

    const auto brightness = [&](int x, int y) {
        const std::uint32_t c = icon.pixels.At(x, y);
        // The sum of the three channels, 0 to 765. Red needs no mask because nothing stands above
        // it in 0xRRGGBB.
        return (c >> 16) + (c >> 8 & 0xFF) + (c & 0xFF);
    };
    // The sum must pass 672 of 765, an average above E0 a channel.
    EXPECT_GT(brightness(5, 5), 3u * 0xE0) << "near-white highlight at the upper left";
    EXPECT_LT(brightness(11, 11), brightness(7, 7)) << "darker towards the lower right";
    const std::uint32_t deep = icon.pixels.At(11, 11);
    // Blue is compared with red only; green is left free.
    EXPECT_GT(deep & 0xFF, deep >> 16) << "deep blue";
    // The bright points on the rim: top, bottom, left, right and the diagonals.
    for (auto [x, y] : {std::pair{7, 1}, {7, 14}, {1, 7}, {14, 7}, {3, 3}, {12, 3}, {3, 12}, {12, 12}}) {
        EXPECT_FALSE(icon.Transparent(x, y)) << "rim point (" << x << ", " << y << ")";
        const std::uint32_t c = icon.pixels.At(x, y);
        // Only the blue channel is bounded, so a rim point may be anything from pure blue to near
        // white.
        EXPECT_GT(c & 0xFF, 0xE0u) << "bright blue at (" << x << ", " << y << ")";
    }
}

}  // namespace
}  // namespace assets_test
