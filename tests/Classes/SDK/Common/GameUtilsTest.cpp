/*
 * Checks the general helpers of GameUtils, mostly through tables of input and expected output:
 * splitting and formatting text, random numbers, clock texts, file operations and the geometry
 * that matches a tap to a road. Pure functions are tested without a fixture. The random stream,
 * the clock and the directories are state shared by the whole program, so tests that use them run
 * on the game fixture, and they pin the seed or the clock where a result has to repeat.
 */
#include "SDK/Common/GameUtils.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/files/FileSystem.h"
#include "support/CommaLocale.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

using engine::Vec2;

namespace {

// Binary mode keeps the bytes as given, and an existing file is replaced. The stream closes on
// return, so the content is on disk before the next call looks for it.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(GameUtilsSplit, IntegerPiecesFollowAtoiAndAlwaysKeepTheLastPiece) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<int> expected;
    };
    const std::string longPiece = "  42" + std::string(300, '7'); // a 304-byte number clamps
    // Two separators give three pieces and an empty piece reads as 0, so "1,2," becomes 1, 2, 0.
    // Null text behaves like empty text. An empty separator splits nothing: "1,2" stays one piece,
    // and reading stops at the comma with 1. Numbers beyond the int range clamp instead of
    // wrapping.
    const Case cases[] = {
        {"", ",", {0}},
        {"5", ",", {5}},
        {"1,2,3", ",", {1, 2, 3}},
        {"1,,3", ",", {1, 0, 3}},
        {"1,2,", ",", {1, 2, 0}},
        {",1", ",", {0, 1}},
        {"7x", ",", {7}},
        {"4|9|12", "|", {4, 9, 12}},
        {"3|5|", "|", {3, 5, 0}},
        {"12, 13", ",", {12, 13}},
        {" -4,+6", ",", {-4, 6}},
        {"1ab2ab3", "ab", {1, 2, 3}},
        {"99999999999,-99999999999", ",", {INT_MAX, INT_MIN}},
        {nullptr, ",", {0}},
        {"1,2", "", {1}},
    };
    for (const Case& c : cases) {
        std::vector<int> out;
        GameUtils::splitToString(c.text, out, c.separator);
        EXPECT_EQ(out, c.expected) << "text \"" << (c.text ? c.text : "(null)") << "\" at \"" << c.separator << "\"";
    }

    // A piece far longer than any fixed buffer is read whole, and the list is appended to, not cleared.
    std::string text = std::string(300, ' ') + "8," + std::string(299, '0') + "9";
    // The digit that counts sits at the very end of each piece, behind 300 spaces or 299 zeros, so
    // a piece that was cut short would read as 0. The -1 must survive in front.
    std::vector<int> out{-1};
    GameUtils::splitToString(text.c_str(), out, ",");
    EXPECT_EQ(out, (std::vector<int>{-1, 8, 9}));
    out.clear();
    GameUtils::splitToString(longPiece.c_str(), out, ",");
    EXPECT_EQ(out, std::vector<int>{INT_MAX});
}

TEST(GameUtilsSplit, TextPiecesAndWidthCut) {
    std::vector<std::string> pieces{"kept"};
    GameUtils::splitToString("a@!@b@!@", pieces, "@!@");
    EXPECT_EQ(pieces, (std::vector<std::string>{"kept", "a", "b", ""}));

    // Latin letters count half a unit, longer UTF-8 characters one unit.
    char buffer[32];
    // A piece closes here after two letters, 1.0 units wide, although a third would bring it to
    // just 1.5.
    GameUtils::splitToString("abcdef", buffer, sizeof buffer, 1.5f, "|");
    EXPECT_STREQ(buffer, "ab|cd|ef");
    // The nine bytes are three characters of three bytes each. Two of them fill the width of 2.0
    // exactly and stay together, and the separator falls between characters, not inside one.
    GameUtils::splitToString("\xe4\xbd\xa0\xe5\xa5\xbd\xe5\x90\x97", buffer, sizeof buffer, 2.0f, "|");
    EXPECT_STREQ(buffer, "\xe4\xbd\xa0\xe5\xa5\xbd|\xe5\x90\x97");
    // Nothing is written past the buffer: the copy stops before what would not fit with the zero.
    char small[4];
    // The width of 100 is not reached, so only the buffer limits the copy: three letters and the
    // closing zero fill its 4 bytes.
    GameUtils::splitToString("abcdef", small, sizeof small, 100.0f, "|");
    EXPECT_STREQ(small, "abc");

    EXPECT_EQ(GameUtils::splitToString("short", 10.0f, "..."), "short");
    // Seven characters at half a unit make 3.5, and the eighth, which would reach 4.0, is dropped.
    // The dots are not counted in the width. "short" is only 2.5 units wide and passes unchanged
    // above.
    EXPECT_EQ(GameUtils::splitToString("a much longer name", 4.0f, "..."), "a much ...");
    EXPECT_EQ(GameUtils::splitToString(nullptr, 4.0f, "..."), "");
}

TEST(GameUtilsText, NumbersAndTextsFormatExactly) {
    struct RealCase {
        float value;
        const char* text;
    };
    // 0.125 and 0.375 are exact in binary and lie halfway between two results, so they show that
    // ties go to the even digit: 0.12 and 0.38. 1e10 shows that large values are written out
    // without an exponent.
    const RealCase reals[] = {
        {3.14159f, "3.14"}, {2.5f, "2.50"},   {-0.5f, "-0.50"}, {0.125f, "0.12"},
        {0.375f, "0.38"},   {1.257f, "1.26"}, {0.0f, "0.00"},   {1e10f, "10000000000.00"},
    };
    for (const RealCase& r : reals)
        EXPECT_EQ(GameUtils::float2string(r.value), r.text) << r.value;

    EXPECT_EQ(GameUtils::int2string(INT_MIN), "-2147483648");
    EXPECT_EQ(GameUtils::int2string(0), "0");
    EXPECT_EQ(GameUtils::llong2string(-9000000000LL), "-9000000000");
    // Leading spaces are skipped and reading stops at the first letter.
    EXPECT_EQ(GameUtils::string2int("  12abc"), 12);

    EXPECT_EQ(GameUtils::SplitToNumber(1234567, 3, ","), "1,234,567");
    // Groups are counted from the right and the sign belongs to none of them, so six digits give
    // one comma and none follows the minus.
    EXPECT_EQ(GameUtils::SplitToNumber(-123456, 3, ","), "-123,456");
    EXPECT_EQ(GameUtils::SplitToNumber(999, 3, ","), "999");
    EXPECT_EQ(GameUtils::lowToUpper("ab-Cz9"), "AB-CZ9");
    EXPECT_EQ(GameUtils::ltrim("  a b "), "a b ");
    EXPECT_EQ(GameUtils::rtrim("  a b  "), "  a b");
    // A text of nothing but spaces comes back unchanged, not empty.
    EXPECT_EQ(GameUtils::ltrim("   "), "   ");
    // The four characters need one, two, three and four bytes in UTF-8. The value in the next
    // check is one past the last valid code point, 0x10FFFF, and becomes a question mark.
    EXPECT_EQ(GameUtils::WStrToUTF8(U"A\u00e9\u4f60\U0001F600"), "A\xc3\xa9\xe4\xbd\xa0\xf0\x9f\x98\x80");
    EXPECT_EQ(GameUtils::WStrToUTF8(std::u32string(1, char32_t(0x110000))), "?");

    std::string all;
    // All 256 byte values are used, zero included, so the pair has to work by length; stopping at
    // a zero byte would lose the whole text, since zero comes first.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string scrambled = GameUtils::encode(all);
    EXPECT_EQ(scrambled.size(), all.size());
    EXPECT_NE(scrambled, all);
    EXPECT_EQ(GameUtils::decode(scrambled), all);

    // Only the length is checked: 19 characters make a text such as "2026-12-26 08:30:15".
    EXPECT_EQ(GameUtils::time2str(0).size(), 19u);
}

TEST(GameUtilsText, RealsKeepTheirPointUnderACommaLocale) {
    testing_support::TempDir scratch;
    if (!testing_support::useCommaLocale(scratch.path())) GTEST_SKIP() << "no comma locale can be made on this machine";
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.2f", 1.5);
    std::string printedText = printed;
    // The locale is process-wide, so it goes back to "C" before the assertion; a failure that
    // leaves the test here would otherwise pass the comma on to later tests.
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(printedText, "1,50") << "the locale must really use a comma";

    // The comma locale is set again only around the calls under test, and the results are compared
    // after it has been put back.
    testing_support::useCommaLocale(scratch.path());
    std::string formatted = GameUtils::float2string(1.5f);
    std::string negative = GameUtils::float2string(-1234.567f);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(formatted, "1.50");
    EXPECT_EQ(negative, "-1234.57");
}

// The random stream and the clock are the game's own: fresh services for every test.
using GameUtilsRandom = testing_support::GameTest;

TEST_F(GameUtilsRandom, RangeEndsSeedsAndEmptyRanges) {
    GameUtils::seedRandom(12345);
    std::set<int> seen;
    // 5000 draws over 100 values make about 50 hits for each, so a value that is missing points to
    // a range error and not to chance. The fixed seed makes the outcome repeat.
    for (int i = 0; i < 5000; ++i) {
        int value = GameUtils::randomNum(1, 100);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 100);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 100u) << "both ends and everything between must be reachable";

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(GameUtils::randomNum(5, 5), 5);

    GameUtils::seedRandom(1700000000);
    int first = GameUtils::randomNum(0, 99);
    GameUtils::seedRandom(1700000000);
    EXPECT_EQ(GameUtils::randomNum(0, 99), first) << "the same seed gives the same draw";

    // An empty range never divides by zero: it answers min.
    EXPECT_EQ(GameUtils::randomNum(7, 6), 7);
    EXPECT_EQ(GameUtils::randomNum(10, -10), 10);
    // This range holds 2^32 values, a count that fits neither int nor a 32-bit unsigned type.
    int wide = GameUtils::randomNum(INT_MIN, INT_MAX);
    (void)wide; // reached without overflow

    for (int i = 0; i < 100; ++i) {
        float real = GameUtils::randomNum(2.0f, 3.0f);
        EXPECT_GE(real, 2.0f);
        EXPECT_LE(real, 3.0f);
    }
}

TEST_F(GameUtilsRandom, TheStreamIsTheCLibrarysGeneratorWithItsOwnState) {
    // The seeds include zero, a negative number and 4294967297, which is 2^32 + 1. srand48 uses
    // only the low 32 bits of its argument, so with a 64-bit long that last seed gives the same
    // stream as 1.
    for (long seed : {0L, 1L, 1700000000L, -5L, 4294967297L}) {
        SCOPED_TRACE(seed);
        srand48(seed);
        GameUtils::seedRandom(seed);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(GameUtils::nextRandom(), lrand48());
    }
    // Unseeded it starts where the C library starts, and the C library's own draws do not move it.
    GameUtils::resetState();
    // The expected draw comes from an explicit seed because the loop above has already moved the C
    // library's state. Seeding with 77 and drawing once then moves it away again, so a nextRandom
    // that shared this state would give another number.
    srand48(0x1234ABCD);
    long unseeded = lrand48();
    srand48(77);
    lrand48();
    EXPECT_EQ(GameUtils::nextRandom(), unseeded);
}

TEST_F(GameUtilsRandom, RollsReseededFromThePinnedClockRepeat) {
    // With 999 milliseconds a timestamp rounded to the nearest second would come out one too high.
    GameDataManager::setClock([] { return int64_t(1767225600) * 1000 + 999; }); // 2026-01-01 00:00:00.999 UTC
    EXPECT_EQ(GameUtils::getCurrMillisecond(), int64_t(1767225600) * 1000 + 999);
    EXPECT_EQ(GameUtils::getTimestamp(), 1767225600) << "whole seconds, rounded down";
    std::vector<int> rolls[2];
    for (auto& run : rolls) {
        // The pinned clock does not advance between the two runs, so both reseeds take the same
        // second.
        GameUtils::seedRandomWithTime();
        for (int i = 0; i < 8; ++i)
            run.push_back(GameUtils::randomNum(1, 100));
    }
    EXPECT_EQ(rolls[0], rolls[1]);
    GameUtils::seedRandom(1767225600);
    EXPECT_EQ(GameUtils::randomNum(1, 100), rolls[0][0]) << "the reseed uses the clock's second";

    GameDataManager::setClock(LoginTime{2026, 12, 26, 8, 30, 15});
    EXPECT_EQ(GameUtils::time2str(GameUtils::getTimestamp()), "2026-12-26 08:30:15");
    EXPECT_EQ(GameUtils::getCurrDate(), "2026-12-26");
    EXPECT_EQ(GameUtils::getCurrTime(), "08:30:15");

    // An empty clock function removes the pinned time and brings the real clock back.
    GameDataManager::setClock(GameDataManager::Clock());
    int64_t before = GameUtils::getCurrMillisecond();
    // 2^32 milliseconds are about 50 days, so a clock set to any present date is far beyond them.
    EXPECT_GT(before, int64_t(1) << 32) << "milliseconds since the epoch do not fit 32 bits";
    EXPECT_LE(before / 1000 - GameUtils::getTimestamp(), 1);
}

class GameUtilsFiles : public testing_support::GameTest {
protected:
    // The base fixture asks for these paths during its set-up. The directories are members, so
    // they exist before SetUp runs and are removed only after TearDown.
    GameServices::Settings services() override { return {packaged.path(), writable.path(), {}}; }
    testing_support::TempDir packaged;
    testing_support::TempDir writable;
};

TEST_F(GameUtilsFiles, ExistenceAndDeletionTreatEmptyFilesAsAbsent) {
    writeFile(writable.file("empty.db"), "");
    writeFile(writable.file("full.db"), "data");
    EXPECT_FALSE(GameUtils::isExistFile("missing.db"));
    EXPECT_FALSE(GameUtils::isExistFile("empty.db"));
    EXPECT_TRUE(GameUtils::isExistFile("full.db"));
    EXPECT_FALSE(GameUtils::isExistFile(nullptr));

    GameUtils::deleteFile("empty.db");
    EXPECT_TRUE(std::filesystem::exists(writable.file("empty.db"))) << "an empty file is left in place";
    GameUtils::deleteFile("full.db");
    EXPECT_FALSE(std::filesystem::exists(writable.file("full.db")));
}

TEST_F(GameUtilsFiles, CopyIsCompleteOrAbsentAndReportsFailure) {
    // Comparing all 100000 bytes would expose a copy that ended after its first block.
    writeFile(packaged.file("Shipped.db"), std::string(100000, 'x'));
    writeFile(packaged.file("Empty.db"), "");
    ASSERT_TRUE(GameUtils::copyFile("Shipped.db"));
    EXPECT_EQ(readFile(writable.file("Shipped.db")), std::string(100000, 'x'));

    // With one name the copy keeps it; the second argument gives the copy a name of its own.
    ASSERT_TRUE(GameUtils::copyFile("Shipped.db", "Player.db"));
    EXPECT_EQ(std::filesystem::file_size(writable.file("Player.db")), 100000u);

    // A missing or empty source copies nothing and leaves an existing destination as it was.
    writeFile(writable.file("Keep.db"), "old");
    EXPECT_FALSE(GameUtils::copyFile("Missing.db", "Keep.db"));
    EXPECT_FALSE(GameUtils::copyFile("Empty.db", "Keep.db"));
    EXPECT_EQ(readFile(writable.file("Keep.db")), "old");

    // A destination that cannot be written answers false and leaves no partial file behind.
    EXPECT_FALSE(GameUtils::copyFile("Shipped.db", "no/such/dir/Player.db"));
    EXPECT_FALSE(std::filesystem::exists(writable.file("no")));
    // The search covers the full path, so the name of the temporary directory itself must not
    // contain ".tmp" either.
    for (auto& entry : std::filesystem::directory_iterator(writable.path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();

    // Names that would leave the writable directory are refused.
    EXPECT_FALSE(GameUtils::copyFile("Shipped.db", "../outside.db"));
    EXPECT_FALSE(GameUtils::copyFile("Shipped.db", "/tmp/outside.db"));
    EXPECT_FALSE(std::filesystem::exists(writable.path() + "../outside.db"));
    EXPECT_FALSE(GameUtils::isExistFile("../Shipped.db"));
}

TEST_F(GameUtilsFiles, AppendReadAndRename) {
    EXPECT_TRUE(GameUtils::saveFile("ab", "log.txt"));
    // The first save creates the file and the second adds to its end.
    EXPECT_TRUE(GameUtils::saveFile("cd", "log.txt"));
    EXPECT_EQ(GameUtils::getFileByName("log.txt"), "abcd");
    EXPECT_TRUE(GameUtils::renameFile("log.txt", "old.txt"));
    EXPECT_EQ(GameUtils::getFileByName("old.txt"), "abcd");
    // After the rename the old name reads as empty text, the answer for a file that does not
    // exist.
    EXPECT_EQ(GameUtils::getFileByName("log.txt"), "");
    EXPECT_FALSE(GameUtils::saveFile("x", "../escape.txt"));
}

TEST(GameUtilsRoad, PointOnLineCases) {
    struct Case {
        Vec2 a, b, p;
        bool answer;
        bool footWritten;
        Vec2 foot;
    };
    // A marker that no case has as its foot, so an output left alone can be told from one that was
    // written.
    const Vec2 untouched(-7.0f, -7.0f);
    // The foot is the point of the line nearest to P, and it is written once P is within 20 of the
    // line, even if the answer is false because it lies beyond an end. In the last case P projects
    // at (20*30 + 0*40) / 2500 = 0.24 of the road, so the foot is (7.2, 9.6) and the distance is
    // the root of 12.8^2 + 9.6^2, which is 16.
    const Case cases[] = {
        {{0, 0}, {100, 0}, {50, 20}, true, true, {50, 0}},     // exactly 20 away passes
        {{0, 0}, {100, 0}, {50, 20.5f}, false, false, {}},     // too far: F untouched
        {{0, 0}, {100, 0}, {150, 10}, false, true, {150, 0}},  // beyond B: F written, false
        {{0, 0}, {100, 0}, {100, -3}, true, true, {100, 0}},   // over the end point
        {{0, 0}, {0, 100}, {-15, 30}, true, true, {0, 30}},    // vertical road
        {{40, 40}, {40, 40}, {40, 41}, false, false, {}},      // A equal to B
        {{0, 0}, {30, 40}, {20, 0}, true, true, {7.2f, 9.6f}}, // oblique, 16 away
    };
    for (const Case& c : cases) {
        Vec2 f = untouched;
        EXPECT_EQ(GameUtils::calculatePointOnLine(c.a, c.b, c.p, f), c.answer)
            << c.p.x << "," << c.p.y << " on " << c.a.x << "," << c.a.y << "-" << c.b.x << "," << c.b.y;
        if (c.footWritten) {
            // 7.2 and 9.6 have no exact float form, so the foot is compared with a small
            // tolerance.
            EXPECT_NEAR(f.x, c.foot.x, 1e-4);
            EXPECT_NEAR(f.y, c.foot.y, 1e-4);
        } else {
            EXPECT_EQ(f, untouched);
        }
    }
}

TEST(GameUtilsRoad, PointOnSegmentCases) {
    struct Case {
        Vec2 a, b, p;
        bool answer;
    };
    // Both end points belong to the segment, and half a unit beyond either end does not. Sideways
    // the tolerance is tight: 0.0005 off the line still counts, 0.01 does not.
    const Case cases[] = {
        {{0, 0}, {100, 0}, {100, 0}, true},      {{0, 0}, {100, 0}, {0, 0}, true},
        {{0, 0}, {100, 0}, {100.5f, 0}, false},  {{0, 0}, {100, 0}, {-0.5f, 0}, false},
        {{0, 0}, {100, 0}, {50, 0.01f}, false},  {{0, 0}, {100, 0}, {50, 0.0005f}, true},
        {{0, 0}, {100, 100}, {50, 50}, true},    {{0, 0}, {100, 100}, {150, 150}, false},
        {{10, 300}, {10, 900}, {10, 600}, true}, {{10, 300}, {10, 900}, {10.5f, 600}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameUtils::calculatePointOnSegment(c.a, c.b, c.p), c.answer) << c.p.x << "," << c.p.y;
}

// Taps near roads off the axes and far from the origin: every tap within the road's reach must be accepted.
// In single precision about half of the taps on a horizontal or vertical road were lost to rounding.
TEST(GameUtilsRoad, TapsNearRoadsAreNotLostToRounding) {
    struct Road {
        Vec2 a, b;
    };
    const Road roads[] = {
        {{113.3f, 301.7f}, {977.9f, 301.7f}},   // horizontal
        {{640.1f, 77.3f}, {640.1f, 689.9f}},    // vertical
        {{1203.7f, 233.1f}, {2581.3f, 671.9f}}, // oblique, far out
        {{2555.5f, 19.25f}, {1301.1f, 702.3f}}, // oblique, the other way
    };
    srand48(99); // the test's own taps, not the game's stream
    for (const Road& road : roads) {
        // Misses are counted so that a failure reports one number for the road instead of up to
        // 2000 messages.
        int rejected = 0;
        Vec2 along = road.b - road.a;
        // The road's direction turned by 90 degrees and scaled to length 1, so an offset along it
        // is a distance from the road.
        Vec2 normal = Vec2(-along.y, along.x) * (1.0f / along.length());
        for (int i = 0; i < 2000; ++i) {
            // t runs from 0.02 to 0.98, which keeps the foot clear of both ends; on the first
            // road, 864.6 long, that is about 17 units. The offset stays within 10 either way,
            // half the accepted distance, so each tap has to pass.
            float t = 0.02f + 0.96f * static_cast<float>(drand48());
            float offset = -10.0f + 20.0f * static_cast<float>(drand48());
            Vec2 tap = road.a + along * t + normal * offset;
            Vec2 foot;
            if (!GameUtils::calculatePointOnLine(road.a, road.b, tap, foot)) ++rejected;
        }
        EXPECT_EQ(rejected, 0) << "road " << road.a.x << "," << road.a.y;
    }
}
