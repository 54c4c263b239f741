/*
 * Draws the game's pictures in code and gathers them, encoded, under their file names. Tiles,
 * mines, the flag and numerals come from ASCII art; the seven-segment digits from a map of
 * segments; the faces and the icon from distances to a centre and a highlight. DrawHolderPictures
 * pairs each picture with a name and a bit depth, and EncodeAssetFiles uses these to name the file
 * and choose its encoder. The photograph comes from the caller and is only checked for size and
 * encoded.
 */
#include "assets/generator/pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace assets {
namespace {

constexpr Rgb kWhite = Hex(0xFFFFFF);
constexpr Rgb kSilver = Hex(0xC0C0C0);
constexpr Rgb kGrey = Hex(0x808080);
constexpr Rgb kBlack = Hex(0x000000);
constexpr Rgb kRed = Hex(0xFF0000);
constexpr Rgb kDarkRed = Hex(0x800000);
constexpr Rgb kBrown = Hex(0x804000);
constexpr Rgb kOrange = Hex(0xFF8040);

struct Ink {
    char key;
    Rgb colour;
};
using Legend = std::initializer_list<Ink>;
using Art = std::initializer_list<std::string_view>;

// Copies an ASCII-art grid onto the picture with its top-left character at (left, top);
// '.' leaves the pixel as it was, every other character must be in the legend.
void PaintArt(Image& image, int left, int top, Art art, Legend legend) {
    // Rows may differ in length, as nothing is padded. Art that runs past the picture makes Set
    // throw, so a grid of the wrong size fails rather than being cut.
    int y = top;
    for (std::string_view row : art) {
        int x = left;
        for (char key : row) {
            if (key != '.') {
                const auto ink = std::find_if(legend.begin(), legend.end(),
                                              [key](const Ink& i) { return i.key == key; });
                if (ink == legend.end()) {
                    throw std::invalid_argument("art uses a character missing from its legend");
                }
                image.Set(x, y, ink->colour);
            }
            // Advances for '.' as well, so skipped pixels keep the later ones in their columns.
            ++x;
        }
        ++y;
    }
}

Image FromArt(int width, int height, Art art, Legend legend) {
    // The picture starts black, so a '.' in the art would stay black here.
    Image image(width, height);
    PaintArt(image, 0, 0, art, legend);
    return image;
}

// ---- Tiles (17 x 17): W white, G grey #808080, S silver #C0C0C0 --------------------------------

Image DrawClosedTile() {
    // White along the top and left with grey along the bottom and right makes the tile look
    // raised. Each edge is one pixel thick, around a 15 x 15 surface.
    return FromArt(17, 17, {
        "WWWWWWWWWWWWWWWWW",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WSSSSSSSSSSSSSSSG",
        "WGGGGGGGGGGGGGGGG",
    }, {{'W', kWhite}, {'G', kGrey}, {'S', kSilver}});
}

Image DrawPressedTile() {
    // The closed tile with its white and grey edges exchanged, which makes it look sunken.
    return FromArt(17, 17, {
        "GGGGGGGGGGGGGGGGW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "GSSSSSSSSSSSSSSSW",
        "WWWWWWWWWWWWWWWWW",
    }, {{'W', kWhite}, {'G', kGrey}, {'S', kSilver}});
}

// ---- Opened cells (16 x 16) ---------------------------------------------------------------------

// The ground of an opened cell: a grey line along the top row and the left column, no light edge.
// The cell's last column and row stay the closed tile's grey edge, so neighbours part by two pixels.
Image DrawGround(Rgb surface) {
    Image image(16, 16, surface);
    image.FillRect(0, 0, 16, 1, kGrey);
    image.FillRect(0, 0, 1, 16, kGrey);
    return image;
}

// K black body, spikes and tips; W the highlight.
void PaintMine(Image& image) {
    // The mine spans columns and rows 2 to 14 around (8, 8), so it never covers the grey lines in
    // row 0 and column 0. Unpainted pixels keep the surface colour, which lets the same art serve
    // on silver and on red.
    PaintArt(image, 0, 0, {
        "................",
        "................",
        "........K.......",
        "........K.......",
        "....K.KKKKK.K...",
        ".....KKKKKKK....",
        "....KKWWKKKKK...",
        "....KKWWKKKKK...",
        "..KKKKKKKKKKKKK.",
        "....KKKKKKKKK...",
        "....KKKKKKKKK...",
        ".....KKKKKKK....",
        "....K.KKKKK.K...",
        "........K.......",
        "........K.......",
        "................",
    }, {{'K', kBlack}, {'W', kWhite}});
}

Image DrawMineOn(Rgb surface) {
    Image image = DrawGround(surface);
    PaintMine(image);
    return image;
}

// The red cross over a wrongly flagged mine; it leaves only (7, 6) of the highlight white.
Image DrawWrongMine() {
    // The mine has to be painted first, since the cross replaces the pixels it covers.
    Image image = DrawMineOn(kSilver);
    PaintArt(image, 0, 0, {
        "................",
        "................",
        "................",
        "..RR.........RR.",
        "...RR.......RR..",
        "....RR.....RR...",
        ".....RR...RR....",
        "......RR.RR.....",
        ".......RRR......",
        ".......RRR......",
        "......RR.RR.....",
        ".....RR...RR....",
        "....RR.....RR...",
        "...RR.......RR..",
        "..RR.........RR.",
        "................",
    }, {{'R', kRed}});
    return image;
}

// A raised tile with a two-pixel bevel, a red pennant on a black mast and base.
Image DrawFlag() {
    // This art fills its whole 16 x 16 grid and brings its own bevel, so it does not start from
    // DrawGround as the opened cells do.
    return FromArt(16, 16, {
        "WWWWWWWWWWWWWWWS",
        "WWWWWWWWWWWWWWSG",
        "WWSSSSSSSSSSSSGG",
        "WWSSSSSRRSSSSSGG",
        "WWSSSSRRRSSSSSGG",
        "WWSSRRRRRSSSSSGG",
        "WWSSSSRRRSSSSSGG",
        "WWSSSSSRRSSSSSGG",
        "WWSSSSSSKSSSSSGG",
        "WWSSSSSSKSSSSSGG",
        "WWSSSSKKKKSSSSGG",
        "WWSSKKKKKKKKSSGG",
        "WWSSKKKKKKKKSSGG",
        "WWSSSSSSSSSSSSGG",
        "WSGGGGGGGGGGGGGG",
        "SGGGGGGGGGGGGGGG",
    }, {{'W', kWhite}, {'G', kGrey}, {'S', kSilver}, {'R', kRed}, {'K', kBlack}});
}

// ---- Numerals: bold, 10 rows tall, in the 10 x 10 box at (3, 3); uprights 3 wide, bars 2 thick --

struct Numeral {
    // The colour stands in for '#' in the art, so the shapes themselves carry no colour.
    Rgb colour;
    std::array<std::string_view, 10> art;
};

// Position n holds the numeral n + 1: the first entry is a 1 and the last an 8. There is no entry
// for zero.
const std::array<Numeral, 8> kNumerals = {{
    {Hex(0x0000FF), {"....###...",
                     "..#####...",
                     "..#####...",
                     "....###...",
                     "....###...",
                     "....###...",
                     "....###...",
                     "....###...",
                     "..#######.",
                     "..#######."}},
    {Hex(0x008000), {".########.",
                     "##########",
                     "###....###",
                     ".......###",
                     ".....####.",
                     "...####...",
                     ".####.....",
                     "###.......",
                     "##########",
                     "##########"}},
    {Hex(0xFF0000), {"#########.",
                     "##########",
                     ".......###",
                     ".......###",
                     "...######.",
                     "...######.",
                     ".......###",
                     ".......###",
                     "##########",
                     "#########."}},
    {Hex(0x000080), {"###...###.",
                     "###...###.",
                     "###...###.",
                     "###...###.",
                     "##########",
                     "##########",
                     "......###.",
                     "......###.",
                     "......###.",
                     "......###."}},
    {Hex(0x800000), {"##########",
                     "##########",
                     "###.......",
                     "###.......",
                     "#########.",
                     "##########",
                     ".......###",
                     ".......###",
                     "##########",
                     "#########."}},
    {Hex(0x008080), {".#########",
                     "##########",
                     "###.......",
                     "###.......",
                     "#########.",
                     "##########",
                     "###....###",
                     "###....###",
                     "##########",
                     ".########."}},
    {Hex(0x000000), {"##########",
                     "##########",
                     "......###.",
                     "......###.",
                     ".....###..",
                     ".....###..",
                     "....###...",
                     "....###...",
                     "....###...",
                     "....###..."}},
    {Hex(0x808080), {".########.",
                     "##########",
                     "###....###",
                     "###....###",
                     ".########.",
                     "##########",
                     "###....###",
                     "###....###",
                     "##########",
                     ".########."}},
}};

Image DrawNumber(const Numeral& numeral) {
    Image image = DrawGround(kSilver);
    // Ten rows from 3 on end at row 12, and ten columns from 3 on end at column 12, which leaves
    // three pixels free on the right and below.
    int y = 3;
    for (std::string_view row : numeral.art) {
        // PaintArt takes an initializer list, which cannot be made from the stored array, so the
        // rows are passed one at a time and y moves down after each.
        PaintArt(image, 3, y++, {row}, {{'#', numeral.colour}});
    }
    return image;
}

// ---- Seven-segment digits (13 x 23) ---------------------------------------------------------------

// Each pixel names the segment it belongs to: a top, b upper right, c lower right, d bottom,
// e lower left, f upper left, g middle. Segments are three thick with pointed ends.
constexpr std::array<std::string_view, 23> kSegmentMap = {
    ".............",
    "....aaaaa....",
    "..faaaaaaab..",
    ".fffaaaaabbb.",
    ".fff.....bbb.",
    ".fff.....bbb.",
    ".fff.....bbb.",
    ".fff.....bbb.",
    ".fff.....bbb.",
    ".fff.....bbb.",
    "..f.ggggg.b..",
    "...ggggggg...",
    "..e.ggggg.c..",
    ".eee.....ccc.",
    ".eee.....ccc.",
    ".eee.....ccc.",
    ".eee.....ccc.",
    ".eee.....ccc.",
    ".eee.....ccc.",
    ".eeedddddccc.",
    "..edddddddc..",
    "....ddddd....",
    ".............",
};

// Position d lists the segments lit for the digit d: 1 lights b and c, 7 lights a, b and c, and 8
// lights all seven.
constexpr std::array<std::string_view, 10> kLitSegments = {
    "abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg",
};

// Starts from black and looks up each pixel's segment in the map, which has the same 13 x 23 size
// as the picture.
Image DrawDigit(std::string_view lit) {
    Image image(13, 23, kBlack);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 13; ++x) {
            const char segment = kSegmentMap[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // Pixels outside the segments stay black for any digit.
            if (segment == '.') {
                continue;
            }
            if (lit.find(segment) != std::string_view::npos) {
                image.Set(x, y, kRed);
            } else if ((x + y) % 2 == 0) {
                // The dots follow the parity of x + y, like a chessboard. In the digit 1, segment
                // a is unlit: (4, 1) has an odd sum and stays black, while (5, 1) turns dark red.
                image.Set(x, y, kDarkRed);  // unlit segments are dotted, so the digit's shape still shows
            }
        }
    }
    return image;
}

// ---- Faces (30 pixels wide) ---------------------------------------------------------------------

Rgb Mix(Rgb from, Rgb to, double t) {
    // Works on one channel. The difference is taken as int, so a falling channel works too: from
    // 251 to 205 at t = 0.5 gives 228. With t from 0 to 1 the result stays between the two ends
    // and so fits a byte.
    const auto channel = [t](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

// A yellow ball lit from the upper left: the tone steps with the distance from the highlight.
Image DrawFaceDisc(int height) {
    // Fills the part of the square picture that the disc leaves free.
    constexpr Rgb kCorner = Hex(0xECE9D8);
    constexpr Rgb kLight = Hex(0xFBF7BA);
    constexpr Rgb kShadow = Hex(0xCDC94B);
    // The middle of columns 0 to 29 lies between pixels 14 and 15. The centre does not depend on
    // the height, so a lower picture cuts the disc at the bottom instead of moving it.
    constexpr double kCentre = 14.5;
    constexpr double kRadius = 15.0;
    constexpr double kHighlight = 11.0;
    constexpr int kTones = 20;
    // The farthest point of the disc from the highlight is on the lower-right rim.
    const double farthest = kRadius + std::hypot(kCentre - kHighlight, kCentre - kHighlight);

    Image image(30, height, kCorner);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 30; ++x) {
            if (std::hypot(x - kCentre, y - kCentre) > kRadius) {
                continue;
            }
            // Runs from 0 at the highlight to at most 1 on the far rim; the greatest distance is
            // about 15 + 4.95 = 19.95.
            const double t = std::hypot(x - kHighlight, y - kHighlight) / farthest;
            // Cuts t into 20 bands and spreads them from 0 to 1: t = 0.5 falls in band 10 and
            // gives 10 / 19, about 0.53. The minimum keeps t = 1 in band 19, so the darkest tone
            // is exactly the shadow colour.
            const double tone = std::min(std::floor(t * kTones), kTones - 1.0) / (kTones - 1);
            image.Set(x, y, Mix(kLight, kShadow, tone));
        }
    }
    // Eyes: O orange, B brown on the right column and bottom row.
    for (int left : {8, 18}) {
        // The eyes cover rows 8 to 10, at columns 8 to 10 and 18 to 20. They are painted after the
        // disc, which would otherwise hide them.
        PaintArt(image, left, 8, {"OOB", "OOB", "BBB"}, {{'O', kOrange}, {'B', kBrown}});
    }
    return image;
}

// A mouth two pixels thick, one column at a time from column 7 to 21: the row of its upper edge.
using Mouth = std::array<int, 15>;
// Rows count downwards, so ends at 19 and a middle at 22 turn the corners of the mouth up.
constexpr Mouth kSmileTop = {19, 20, 20, 21, 21, 21, 22, 22, 22, 22, 21, 21, 20, 20, 19};
// The reverse of the smile: the ends lie at row 21 and the middle at 17, so the corners hang down.
constexpr Mouth kFrownTop = {21, 20, 19, 19, 18, 18, 17, 17, 17, 17, 18, 18, 19, 20, 21};

// Both rows are set with Set, so the whole mouth must lie inside the picture. The lowest pixel of
// the smile is in row 22 + 1 = 23.
void PaintMouth(Image& image, const Mouth& top, Rgb upper, Rgb lower) {
    for (int i = 0; i < static_cast<int>(top.size()); ++i) {
        image.Set(7 + i, top[static_cast<std::size_t>(i)], upper);
        image.Set(7 + i, top[static_cast<std::size_t>(i)] + 1, lower);
    }
}

Image DrawSmile() {
    Image image = DrawFaceDisc(29);  // the disc's last row falls outside the picture
    PaintMouth(image, kSmileTop, kRed, kBrown);
    return image;
}

Image DrawNotSmile() {
    Image image = DrawFaceDisc(30);
    // The two colours are exchanged against the smile: brown is above and red below.
    PaintMouth(image, kFrownTop, kBrown, kRed);
    return image;
}

}  // namespace

// The names do double duty: EncodeAssetFiles makes the file names from them, and the contact sheet
// finds its field pictures by them. A change of name therefore changes the files and leaves a cell
// of the sheet without its picture. The last value is the bit depth, where 8 selects the palette
// encoder.
std::vector<HolderPicture> DrawHolderPictures() {
    std::vector<HolderPicture> pictures;
    pictures.push_back({"picNull", DrawClosedTile(), 24});
    pictures.push_back({"imgPressed", DrawPressedTile(), 24});
    pictures.push_back({"imgFlag", DrawFlag(), 8});
    for (std::size_t n = 0; n < kNumerals.size(); ++n) {
        // The suffix is the position in the array, not the numeral shown: picNumber0 shows a 1 and
        // picNumber7 an 8.
        pictures.push_back({"picNumber" + std::to_string(n), DrawNumber(kNumerals[n]), 24});
    }
    pictures.push_back({"imgNullMine", DrawGround(kSilver), 24});
    pictures.push_back({"imgMine", DrawMineOn(kSilver), 24});
    // The same mine as in the line above, on a red surface.
    pictures.push_back({"imgBlown", DrawMineOn(kRed), 24});
    // The art uses five colours, far below the 256 that the 8-bit encoder accepts.
    pictures.push_back({"imgWrongMine", DrawWrongMine(), 8});
    for (std::size_t d = 0; d < kLitSegments.size(); ++d) {
        // Here the suffix is the digit shown, from imgText0 to imgText9, unlike the numerals
        // above.
        pictures.push_back({"imgText" + std::to_string(d), DrawDigit(kLitSegments[d]), 24});
    }
    pictures.push_back({"imgSmile", DrawSmile(), 24});
    pictures.push_back({"imgNotSmile", DrawNotSmile(), 24});
    return pictures;
}

// A blue-violet ball lit from the upper left, with bright points around its rim.
IconImage DrawWindowIcon() {
    constexpr int kSize = 16;
    // The middle of columns 0 to 15, between pixels 7 and 8, so the ball is symmetrical in the
    // square.
    constexpr double kCentre = 7.5;
    constexpr double kRadius = 6.0;
    constexpr double kHighlight = 4.5;
    constexpr int kTones = 12;
    // From the highlight to the rim. Four colours make three stretches, and tones between them are
    // mixed.
    constexpr std::array<Rgb, 4> kRamp = {Hex(0xF8F8FF), Hex(0xA098F8), Hex(0x5A48D0), Hex(0x101070)};
    constexpr Rgb kPoint = Hex(0x38A8FF);
    const double farthest = kRadius + std::hypot(kCentre - kHighlight, kCentre - kHighlight);

    // The icon starts wholly transparent, with black beneath; pixels that nothing paints stay so.
    IconImage icon{Image(kSize, kSize, kBlack), std::vector<bool>(kSize * kSize, false)};
    // Sets colour and opacity together, so a painted pixel cannot be left transparent.
    const auto put = [&icon](int x, int y, Rgb colour) {
        icon.pixels.Set(x, y, colour);
        icon.opaque[static_cast<std::size_t>(y * kSize + x)] = true;
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (std::hypot(x - kCentre, y - kCentre) > kRadius) {
                continue;
            }
            const double t = std::hypot(x - kHighlight, y - kHighlight) / farthest;
            // The same banding as on the faces, with 12 steps: band 6 gives 6 / 11, about 0.545.
            const double tone = std::min(std::floor(t * kTones), kTones - 1.0) / (kTones - 1);
            // Stretches the tone over the ramp, from 0 to 3. The whole part picks the stretch and
            // the rest is the share of the next colour: 0.545 gives 1.64, which is 64 percent of
            // the way from the second colour to the third.
            const double along = tone * (kRamp.size() - 1);
            // The darkest tone gives exactly 3, which would have no next colour. Held at 2, it
            // mixes the last two with a share of 1 and yields the last colour.
            const auto stop = std::min(static_cast<std::size_t>(along), kRamp.size() - 2);
            put(x, y, Mix(kRamp[stop], kRamp[stop + 1], along - static_cast<double>(stop)));
        }
    }
    // Top, bottom, left, right, then the four diagonals, just outside the ball.
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
             {7, 1}, {8, 1}, {7, 14}, {8, 14}, {1, 7}, {1, 8}, {14, 7}, {14, 8},
             {3, 3}, {12, 3}, {3, 12}, {12, 12}}) {
        // These pixels lie beyond the radius, so they do not cover the ball: (3, 3) is about 6.36
        // from the centre, against a radius of 6.
        put(x, y, kPoint);
    }
    return icon;
}

std::vector<AssetFile> EncodeAssetFiles(const Image& photograph) {
    // Checked before anything is drawn, so a wrong photograph yields no files at all.
    if (photograph.Width() != kBackgroundWidth || photograph.Height() != kBackgroundHeight) {
        throw std::invalid_argument("the background photograph must measure 171 x 146");
    }
    std::vector<AssetFile> files;
    for (const HolderPicture& picture : DrawHolderPictures()) {
        // The bit depth must suit the picture: an 8-bit one with more than 256 colours makes
        // EncodeBmp8 throw, and no list is returned.
        files.push_back({picture.holder + ".bmp", picture.bitsPerPixel == 8 ? EncodeBmp8(picture.image)
                                                                            : EncodeBmp24(picture.image)});
    }
    // The icon has at most 12 ball tones, the point colour and black, so it fits the 8-bit
    // palette.
    files.push_back({"vermo.ico", EncodeIcon8(DrawWindowIcon())});
    // Stored with 24 bits, which sets no limit on the number of colours in the photograph.
    files.push_back({"frmNewLevel.bmp", EncodeBmp24(photograph)});
    return files;
}

}  // namespace assets
