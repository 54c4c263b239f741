// The three-digit displays: padding, the first three characters, nothing for a negative number.

#include "tests/support/game_fixture.h"

namespace {

namespace m = mdlFunctions;

struct DigitsCase {
    std::string text;
    std::string shown;  // the three digits, '_' where nothing was painted
};

void PrintTo(const DigitsCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Digits : public testsupport::GameTest, public ::testing::WithParamInterface<DigitsCase> {};

// The text is padded on the left with zeros to three digits, so 5 gives 005. A longer one is cut
// after its third character, so 32767 gives 327.
TEST_P(Digits, ShowsTheFirstThreeDigitsPadded) {
    m::ShowDigits(*c.picTimer, GetParam().text);
    EXPECT_EQ(testsupport::DisplayText(Timer()), GetParam().shown);
}

// The dashes of the negative cases stand for places never painted, as each test starts with an
// empty display.
INSTANTIATE_TEST_SUITE_P(Table, Digits,
                         ::testing::Values(DigitsCase{"0", "000"}, DigitsCase{"5", "005"}, DigitsCase{"42", "042"},
                                           DigitsCase{"999", "999"}, DigitsCase{"1000", "100"},
                                           DigitsCase{"32767", "327"}, DigitsCase{"-1", "___"},
                                           DigitsCase{"-32768", "___"}),
                         [](const auto& info) {
                             const std::string& text = info.param.text;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the minus sign is spelled out: -1 becomes Minus1.
                             return text[0] == '-' ? "Minus" + text.substr(1) : text;
                         });

TEST_F(Digits, PaintsEachDigitAtItsPlaceWithoutClearing) {
    m::ShowDigits(*c.picMines, "7");
    // The digits stand 195 apart. All three are painted, the padding zeros too, which is why no
    // clearing is needed between numbers.
    const std::vector<testsupport::Paint> expected{{"imgText0", 0, 0}, {"imgText0", 195, 0}, {"imgText7", 390, 0}};
    EXPECT_EQ(Mines().PaintsSinceCls(), expected);
    EXPECT_EQ(Mines().ClsCount(), 0u);
}

// More flags than mines: the display keeps the last number that was not negative.
TEST_F(Digits, NegativeNumberKeepsWhatTheDisplayShowed) {
    m::ShowDigits(*c.picMines, "1");
    m::ShowDigits(*c.picMines, "0");
    // Counted after the zero is painted, so a single further paint would be noticed.
    const std::size_t paints = Mines().Log().size();
    m::ShowDigits(*c.picMines, m::DecimalText(-1));
    EXPECT_EQ(Mines().Log().size(), paints);
    EXPECT_EQ(testsupport::DisplayText(Mines()), "000");
}

TEST(DecimalText, GivesDigitsAndALeadingMinus) {
    EXPECT_EQ(m::DecimalText(0), "0");
    EXPECT_EQ(m::DecimalText(42), "42");
    EXPECT_EQ(m::DecimalText(-7), "-7");
    // The lowest 16-bit value has no positive counterpart in 16 bits, so it catches a conversion
    // that negates first.
    EXPECT_EQ(m::DecimalText(-32768), "-32768");
}

}  // namespace
