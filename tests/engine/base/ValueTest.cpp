/*
 * Checks how a Value reads as int, float, bool and text whatever it was made from, that the
 * process locale has no say in it, and that nested maps and lists come through a copy.
 */
#include "engine/base/Value.h"
#include "support/CommaLocale.h"
#include "support/TempDir.h"

#include <clocale>
#include <gtest/gtest.h>

using engine::Value;

TEST(Value, ConversionsBetweenTextAndNumbers) {
    struct Case {
        Value value;
        int asInt;
        float asFloat;
        bool asBool;
        std::string asString;
    };
    // Text that is no number reads as 0 yet counts as true: only empty text and "0" are false
    // among the texts here. Fractions are cut off for int, so "12.5" gives 12.
    const Case cases[] = {
        {Value("42"), 42, 42.0f, true, "42"},     {Value("-7"), -7, -7.0f, true, "-7"},
        {Value("12.5"), 12, 12.5f, true, "12.5"}, {Value(""), 0, 0.0f, false, ""},
        {Value("abc"), 0, 0.0f, true, "abc"},     {Value("0"), 0, 0.0f, false, "0"},
        {Value(3), 3, 3.0f, true, "3"},           {Value(2.5f), 2, 2.5f, true, "2.5"},
        {Value(true), 1, 1.0f, true, "true"},     {Value(), 0, 0.0f, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, NumbersIgnoreTheProcessLocale) {
    testing_support::TempDir scratch;
    if (!testing_support::useCommaLocale(scratch.path())) GTEST_SKIP() << "no comma locale can be made here";
    // Both conversions run while the comma locale is in force, where the C library would read
    // "1.5" as 1 and write "2,25". The C locale is put back before the results are checked.
    float read = Value("1.5").asFloat();
    std::string written = Value(2.25f).asString();
    std::setlocale(LC_ALL, "C");
    EXPECT_FLOAT_EQ(read, 1.5f);
    EXPECT_EQ(written, "2.25");
}

TEST(Value, MapsAndVectorsCopyDeeply) {
    engine::ValueMap inner{{"x", Value(1)}};
    Value a(engine::ValueMap{{"inner", Value(inner)}, {"list", Value(engine::ValueVector{Value(1), Value("b")})}});
    Value b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(b.asValueMap().at("inner").asValueMap().at("x").asInt(), 1);
    EXPECT_EQ(b.asValueMap().at("list").asValueVector().size(), 2u);
    // Asking for a map from a value that holds none gives an empty map, not an error.
    EXPECT_TRUE(Value(3).asValueMap().empty());
}
