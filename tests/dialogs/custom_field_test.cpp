// Reading the custom level dialog's texts and fitting the field they give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <string>

#include "dialogs/custom_field.h"

namespace forms {
// It has to stand in forms beside CustomField: GoogleTest looks it up through the type's namespace
// and would not find it in the unnamed one below.
void PrintTo(const CustomField& f, std::ostream* os) { *os << f.width << " x " << f.height << ", " << f.mines << " mines"; }
}  // namespace forms

namespace {

using forms::CustomField;
using forms::CustomFieldFromTexts;
using forms::FieldSides;
using forms::FitCustomField;
using forms::ReadWholeNumber;

// value is the number rounded down and held to 16 bits, or nullopt where the text is not a number
// at all; 0 and nullopt are different answers.
struct ReadCase {
    std::string text;
    std::optional<std::int16_t> value;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// A test name spelling out the text: "Minus0Dot5" for "-0.5", "Blank12Blank" for " 12 ",
// a long run of one character as its length ("1_60x0"), other bytes in hex.
std::string SpelledOut(const ::testing::TestParamInfo<ReadCase>& info) {
    const std::string& text = info.param.text;
    // GoogleTest needs a name that is not empty, and name.back() at the end needs at least one
    // character.
    if (text.empty()) return "Empty";
    std::string name;
    for (std::size_t at = 0; at < text.size();) {
        // The run is counted anew at each position. A run shorter than 10 is spelled one character
        // at a time, so "007" stays "007"; a longer one is taken whole.
        std::size_t run = 1;
        while (at + run < text.size() && text[at + run] == text[at]) ++run;
        // Bytes from 0x80 up may be negative as plain char, which std::isalnum does not accept and
        // which would make c >> 4 a negative index.
        const unsigned char c = static_cast<unsigned char>(text[at]);
        std::string token;
        if (std::isalnum(c)) token = std::string(1, static_cast<char>(c));
        else if (c == '-') token = "Minus";
        else if (c == '+') token = "Plus";
        else if (c == '.') token = "Dot";
        else if (c == ',') token = "Comma";
        else if (c == ' ') token = "Blank";
        else if (c == '\t') token = "Tab";
        else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            // The high half of the byte comes first: 0xD9 gives 13 and 9, so "xD9".
            token = std::string("x") + kHex[c >> 4] + kHex[c & 15];
        }
        if (run >= 10) {
            name += "_" + std::to_string(run) + "x" + token + "_";
            at += run;
        } else {
            name += token;
            ++at;
        }
    }
    // Only the long-run form can end in an underscore, since '_' itself is spelled "x5F". A 1 with
    // 60 zeros gives "1_60x0_" and ends as "1_60x0".
    if (name.back() == '_') name.pop_back();
    return name;
}

class ReadWholeNumberTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadWholeNumberTest, ReadsFloorsAndHoldsToSixteenBits) {
    EXPECT_EQ(ReadWholeNumber(GetParam().text), GetParam().value);
}

// Rounding goes down, not towards zero: "-0.5" is -1, and one digit after 60 zeros is enough to
// make "-0.00...1" -1 too. Values outside the range stop at its ends: "-32768.5" rounds to -32769
// and is held to -32768.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadWholeNumberTest,
    ::testing::Values(
        ReadCase{"9", 9}, ReadCase{"007", 7}, ReadCase{"+7", 7}, ReadCase{"9.9", 9}, ReadCase{"9,9", 9},
        ReadCase{" 12 ", 12}, ReadCase{"\t12\t", 12}, ReadCase{"5.", 5}, ReadCase{".5", 0}, ReadCase{",5", 0},
        ReadCase{"-0.5", -1}, ReadCase{"-0,5", -1}, ReadCase{"-.5", -1}, ReadCase{"-2.01", -3},
        ReadCase{"-2.000", -2}, ReadCase{"-0", 0}, ReadCase{"-0.0", 0}, ReadCase{"0", 0},
        ReadCase{"32767", 32767}, ReadCase{"32767.9", 32767}, ReadCase{"32768", 32767},
        ReadCase{"99999", 32767}, ReadCase{"1" + std::string(60, '0'), 32767}, ReadCase{"-32768", -32768},
        ReadCase{"-32767.5", -32768}, ReadCase{"-32768.5", -32768}, ReadCase{"-99999", -32768},
        ReadCase{"0." + std::string(60, '0') + "1", 0}, ReadCase{"-0." + std::string(60, '0') + "1", -1}),
    SpelledOut);

// The whole text must be a number, so "12abc" is not read as 12, and blanks may stand only around
// it. Exponents and hex are refused although the C library would read them. The last literal is
// split because "\xA05" would be taken as a single escape.
INSTANTIATE_TEST_SUITE_P(
    NotNumbers, ReadWholeNumberTest,
    ::testing::Values(ReadCase{"", std::nullopt}, ReadCase{"   ", std::nullopt}, ReadCase{"abc", std::nullopt},
                      ReadCase{"12abc", std::nullopt}, ReadCase{"1e3", std::nullopt}, ReadCase{"1.2.3", std::nullopt},
                      ReadCase{"1,2.3", std::nullopt}, ReadCase{"1 2", std::nullopt}, ReadCase{"- 5", std::nullopt},
                      ReadCase{"+", std::nullopt}, ReadCase{"-", std::nullopt}, ReadCase{".", std::nullopt},
                      ReadCase{"-,", std::nullopt}, ReadCase{"+-5", std::nullopt}, ReadCase{"--5", std::nullopt},
                      ReadCase{"5-", std::nullopt}, ReadCase{"0x10", std::nullopt},
                      ReadCase{"\xD9\xA1\xD9\xA2", std::nullopt} /* Arabic-Indic 12 */,
                      ReadCase{"\xC2\xA0" "5", std::nullopt} /* no-break space */),
    SpelledOut);

// current supplies the value for a text that is not a number; expected is the field after fitting.
struct DialogCase {
    const char* name;
    std::string width, height, mines;
    CustomField current;
    CustomField expected;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class CustomFieldFromTextsTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(CustomFieldFromTextsTest, GivesAFieldTheGameCanBuild) {
    const DialogCase& c = GetParam();
    // A screen that shows any field the other rules let through.
    const CustomField got = CustomFieldFromTexts(c.width, c.height, c.mines, c.current, FieldSides{});
    // The members are compared one by one so that a failure names the side or the mines that went
    // wrong.
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    EXPECT_EQ(got.mines, c.expected.mines);
}

constexpr CustomField kStart{9, 9, 10};

// Sides are held to 1..1928 first, then rows are dropped until at most 32767 cells remain, then
// the mines are held to the cells. For 2000 x 20 the width becomes 1928, and 32767 / 1928 leaves
// 16 rows. 181 x 181 is 32761 cells and passes; 182 x 181 is 32942 and loses a row. Mines kept
// from current are held too: 10 become 4 on a 2 x 2 field.
INSTANTIATE_TEST_SUITE_P(
    Dialog, CustomFieldFromTextsTest,
    ::testing::Values(
        DialogCase{"Typed", "12", "20", "30", kStart, {12, 20, 30}},
        DialogCase{"Fractions", "9,9", "9.9", "10,7", kStart, {9, 9, 10}},
        DialogCase{"Blanks", " 12 ", "\t7", "5 ", kStart, {12, 7, 5}},
        DialogCase{"NotNumbersKeepCurrent", "", "abc", "1e3", {12, 20, 30}, {12, 20, 30}},
        DialogCase{"KeptMinesFitTheNewField", "2", "2", "", kStart, {2, 2, 4}},
        DialogCase{"WideFieldLosesRows", "2000", "20", "10", kStart, {1928, 16, 10}},
        DialogCase{"TooLargeBothWays", "99999", "99999", "99999", kStart, {1928, 16, 30848}},
        DialogCase{"LargestSquare", "181", "181", "32761", kStart, {181, 181, 32761}},
        DialogCase{"JustOverTheCells", "182", "181", "10", kStart, {182, 180, 10}},
        DialogCase{"TallFieldLosesRows", "20", "2000", "10", kStart, {20, 1638, 10}},
        DialogCase{"SidesBelowOne", "0", "-5", "1", kStart, {1, 1, 1}},
        DialogCase{"MoreMinesThanCells", "9", "9", "100", kStart, {9, 9, 81}},
        DialogCase{"NoMines", "9", "9", "0", kStart, {9, 9, 0}},
        DialogCase{"NegativeMinesAreNone", "9", "9", "-3", kStart, {9, 9, 0}},
        DialogCase{"NegativeFractionOfAMine", "9", "9", "-0.5", kStart, {9, 9, 0}},
        DialogCase{"LowestMines", "9", "9", "-99999", kStart, {9, 9, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// onScreen is the largest field the screen has room for, in cells. It may be zero or negative, and
// the result still has one cell.
struct ScreenCase {
    const char* name;
    CustomField typed;
    FieldSides onScreen;
    CustomField expected;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class FitToScreen : public ::testing::TestWithParam<ScreenCase> {};

// The screen's limit comes after the sides are held to 1..1928 and before the cells and the
// mines are counted.
TEST_P(FitToScreen, LowersTheSidesBeforeCountingCellsAndMines) {
    const ScreenCase& c = GetParam();
    EXPECT_EQ(FitCustomField(c.typed, c.onScreen), c.expected);
}

// The order shows in the numbers. 1000 x 1000 is first lowered to 450 x 247 and then to 32767 /
// 450 = 72 rows; counting cells first would leave only 32 rows. Likewise 30000 mines end as 111 *
// 61 = 6771.
INSTANTIATE_TEST_SUITE_P(
    Screens, FitToScreen,
    ::testing::Values(ScreenCase{"FieldWithinTheScreen", {30, 16, 99}, {111, 61}, {30, 16, 99}},
                      ScreenCase{"BothSidesLowered", {200, 200, 10}, {111, 61}, {111, 61, 10}},
                      ScreenCase{"OnlyTheWidthLowered", {200, 20, 10}, {111, 61}, {111, 20, 10}},
                      ScreenCase{"MinesCountedOnTheLoweredField", {200, 200, 30000}, {111, 61}, {111, 61, 6771}},
                      ScreenCase{"CellsCountedOnTheLoweredField", {1000, 1000, 0}, {450, 247}, {450, 72, 0}},
                      ScreenCase{"SidesBelowOneStillOne", {-5, 0, 1}, {111, 61}, {1, 1, 1}},
                      ScreenCase{"NoRoomForOneCellStillOne", {9, 9, 10}, {0, -3}, {1, 1, 1}},
                      ScreenCase{"SideBeyond1928FirstHeld", {32767, 16, 0}, {1928, 1928}, {1928, 16, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain, slow reading of the same rule to compare against: a pattern and the C library.
std::optional<std::int16_t> ReferenceRead(const std::string& text) {
    // Static, so the pattern is compiled once and not at each of the many calls. It accepts "5."
    // and ".5" but not a lone separator, and it keeps from strtold what that would read
    // differently, such as "1e3" or "0x10".
    static const std::regex number(R"(^[ \t]*[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)[ \t]*$)");
    if (!std::regex_match(text, number)) return std::nullopt;
    // A copy, because strtold takes only the dot as separator in the C locale.
    std::string c = text;
    for (char& ch : c)
        if (ch == ',') ch = '.';
    const long double floored = std::floor(std::strtold(c.c_str(), nullptr));
    const long double lo = std::numeric_limits<std::int16_t>::min();
    const long double hi = std::numeric_limits<std::int16_t>::max();
    // The limits are applied before the cast, since converting a floating value that does not fit
    // the integer type is undefined.
    return static_cast<std::int16_t>(floored < lo ? lo : floored > hi ? hi : floored);
}

// Strings near the grammar: mostly digits, with signs, separators, blanks and a few strangers.
std::string GeneratedText(std::mt19937& random) {
    // Repeated digits make numbers likely enough. 'e' and 'x' tempt a reader that knows exponents
    // or hex, and the last two bytes are picked singly, so they often form broken UTF-8.
    static constexpr std::string_view kAlphabet = "0123456789012345678900000999 \t+-.,,.e xA\xD0\x9F";
    std::uniform_int_distribution<std::size_t> length(0, 14);
    // Both ends of the distribution are included, hence the - 1.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string text(length(random), ' ');
    for (char& c : text) c = kAlphabet[pick(random)];
    return text;
}

TEST(ReadWholeNumberFuzz, AgreesWithAPlainReadingAndAlwaysFits) {
    // A fixed seed, so a failure comes back at the next run with the same standard library.
    std::mt19937 random(20021231);
    // Screens from none at all to wider than any side.
    std::uniform_int_distribution<int> side(-2, 2100);
    int numbers = 0;
    for (int n = 0; n < 100'000; ++n) {
        const std::string w = GeneratedText(random);
        const std::string h = GeneratedText(random);
        const std::string m = GeneratedText(random);
        const auto read = ReadWholeNumber(w);
        // Only the width's text is compared with the reference; the other two texts are tested
        // through the limits on the finished field. The first mismatch ends the test and shows its
        // text.
        ASSERT_EQ(read, ReferenceRead(w)) << '"' << w << '"';
        if (read) ++numbers;

        const FieldSides screen{static_cast<std::int16_t>(side(random)), static_cast<std::int16_t>(side(random))};
        const CustomField f = CustomFieldFromTexts(w, h, m, kStart, screen);
        ASSERT_GE(f.width, 1) << w;
        // The outer max covers screens without room: a width of -2 gives an upper limit of 1,
        // which together with the check above demands exactly 1.
        ASSERT_LE(f.width, std::max<int>(1, std::min<int>(screen.width, forms::MAX_FIELD_SIDE))) << w;
        ASSERT_GE(f.height, 1) << h;
        ASSERT_LE(f.height, std::max<int>(1, std::min<int>(screen.height, forms::MAX_FIELD_SIDE))) << h;
        ASSERT_LE(f.width * f.height, forms::MAX_FIELD_CELLS) << w << " x " << h;
        ASSERT_GE(f.mines, 0) << m;
        // Measured against the fitted sides, not the typed ones, so mines counted before the field
        // was lowered would show here.
        ASSERT_LE(f.mines, f.width * f.height) << m;
    }
    // The generator must reach both sides of the rule, or the comparison proves little.
    EXPECT_GT(numbers, 10'000);
    EXPECT_LT(numbers, 90'000);
}

}  // namespace
