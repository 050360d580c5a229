/*
 * Runs tables of texts through parseNumber and compares the optional it returns, for int first and
 * then for unsigned, long long, double and float. A rule set decides whether the whole text must
 * be a number or just its start, whether blanks are allowed, and whether a value out of range is
 * refused or held at the nearest bound.
 */
#include "engine/base/Number.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

using engine::NumberRules;
using engine::NumberSpan;
using engine::parseNumber;

namespace {

constexpr NumberRules<int> kWhole{};
// Allowing blanks also allows one leading plus: "+5" gives 5 here and nothing under kWhole, while
// "+-5" and "++5" fail under both.
constexpr NumberRules<int> kWholeBlanks{.blanks = true};
// The C library's atoi.
constexpr NumberRules<int> kAtoi{.span = NumberSpan::PREFIX, .blanks = true, .clamp = true};
constexpr NumberRules<int> kPercent{.min = 0, .max = 100};
// Differs from kPercent only beyond the bounds: 101 becomes 100 and -1 becomes 0 instead of being
// refused. A number too large even for int, such as 99999999999, is held at 100 too.
constexpr NumberRules<int> kPercentHeld{.min = 0, .max = 100, .clamp = true};

struct IntCase {
    const char* text;
    const NumberRules<int>* rules;
    std::optional<int> expected;
};

} // namespace

TEST(Number, IntegersUnderEachRuleSet) {
    const std::vector<IntCase> cases = {
        {"12", &kWhole, 12},
        {"-5", &kWhole, -5},
        {"0", &kWhole, 0},
        {"12abc", &kWhole, std::nullopt},
        {"", &kWhole, std::nullopt},
        {" 12", &kWhole, std::nullopt},
        {"12 ", &kWhole, std::nullopt},
        {"+5", &kWhole, std::nullopt},
        {"-", &kWhole, std::nullopt},
        {"0x10", &kWhole, std::nullopt},
        {"1.5", &kWhole, std::nullopt},
        {"2147483647", &kWhole, INT_MAX},
        {"2147483648", &kWhole, std::nullopt}, // beyond int: refused, not wrapped
        {"-2147483649", &kWhole, std::nullopt},

        {" \t12\n", &kWholeBlanks, 12},
        {"+5", &kWholeBlanks, 5},
        {"+-5", &kWholeBlanks, std::nullopt},
        {"++5", &kWholeBlanks, std::nullopt},
        {"+", &kWholeBlanks, std::nullopt},
        {"   ", &kWholeBlanks, std::nullopt},
        {"1 2", &kWholeBlanks, std::nullopt},

        {"12abc", &kAtoi, 12},
        {"  -7x", &kAtoi, -7},
        {"+5 coins", &kAtoi, 5},
        {"abc", &kAtoi, std::nullopt}, // the caller's value_or(0) makes it atoi's 0
        {"", &kAtoi, std::nullopt},
        {"99999999999", &kAtoi, INT_MAX},
        {"-99999999999", &kAtoi, INT_MIN},
        {"1.9", &kAtoi, 1},

        {"100", &kPercent, 100},
        {"101", &kPercent, std::nullopt},
        {"-1", &kPercent, std::nullopt},
        {"101", &kPercentHeld, 100},
        {"-1", &kPercentHeld, 0},
        {"99999999999", &kPercentHeld, 100},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // Comparing optionals keeps a refused text apart from a parsed 0, which plain atoi cannot
        // do.
        EXPECT_EQ(parseNumber<int>(c.text, *c.rules), c.expected);
    }
}

TEST(Number, UnsignedRefusesAMinusAndLongLongHoldsWhatIntCannot) {
    EXPECT_EQ(parseNumber<unsigned long>("-1"), std::nullopt);
    EXPECT_EQ(parseNumber<unsigned long>("42"), 42ul);
    // 4294967295 is 2 * INT_MAX + 1, so it fits only the wider type.
    EXPECT_EQ(parseNumber<long long>("4294967295"), 4294967295ll);
    EXPECT_EQ(parseNumber<unsigned long>("0", {.min = 1}), std::nullopt);
}

TEST(Number, RealsAreDecimalAndFinite) {
    struct Case {
        const char* text;
        NumberRules<double> rules;
        std::optional<double> expected;
    };
    const NumberRules<double> whole{};
    // Prefix reading stops at the comma, so "1,5" gives 1 where the whole-text rules refuse it.
    // Clamping applies to numerals that are too large, not to the word "inf", which is refused
    // either way.
    const NumberRules<double> likeStrtod{.span = NumberSpan::PREFIX, .blanks = true, .clamp = true};
    const std::vector<Case> cases = {
        {"1.5", whole, 1.5},
        {"-0.25", whole, -0.25},
        {".5", whole, 0.5},
        {"5.", whole, 5.0},
        {"1e3", whole, 1000.0},
        {"1,5", whole, std::nullopt},
        {"inf", whole, std::nullopt},
        {"nan", whole, std::nullopt},
        {"0x10", whole, std::nullopt},
        {"1e999", whole, std::nullopt},
        {"1e-999", whole, 0.0}, // too close to 0 reads as 0
        {"", whole, std::nullopt},

        {" 2.5kg", likeStrtod, 2.5},
        {"1,5", likeStrtod, 1.0},
        {"+3", likeStrtod, 3.0},
        {"1e999", likeStrtod, std::numeric_limits<double>::max()},
        {"-1e999", likeStrtod, std::numeric_limits<double>::lowest()},
        {"inf", likeStrtod, std::nullopt},
        {"x", likeStrtod, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(parseNumber<double>(c.text, c.rules), c.expected);
    }
    // The largest float is about 3.4e38, so the range checked is that of the requested type; a
    // double would hold this value.
    EXPECT_EQ(parseNumber<float>("1e39"), std::nullopt) << "beyond a float";
    EXPECT_EQ(parseNumber<float>("0.1"), 0.1f);
}
