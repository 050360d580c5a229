#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

// Small helpers the whole game shares: decimal text of numbers, the random stream and its rolls, the clock, list
// columns stored as text, files in the writable directory, the point-on-road tests, the grey look of a sprite, the font
// of the current language and the debug hook. Main thread only.
class GameUtils {
public:
    GameUtils() = delete;

    // Decimal text as "%d" prints it.
    static std::string int2string(int value);
    // Fixed-point text with exactly two decimals ("2.50", "-0.50", "0.12" for 0.125), independent of the
    // process locale: a real written into SQL must never come out as "2,50".
    static std::string float2string(float value);
    static std::string llong2string(long long value);
    // The C library's atoi, clamped to the int range instead of overflowing.
    static int string2int(const std::string& text);

    // An int from min to max, both included: min + (r mod (max - min + 1)), r drawn from the game's random
    // stream. It never seeds; callers reseed (seedRandomWithTime) right before their rolls. max below min answers
    // min.
    static int randomNum(int min, int max);
    // A float from min up to (not including) max, from the same stream.
    static float randomNum(float min, float max);
    // The game's one random stream: the C library's 48-bit generator of the drand48 family with the game's own
    // state, so that after seedRandom(s) it gives the very numbers lrand48 gives after srand48(s) and nothing else
    // in the process draws from it. A new process (and the services' stop) starts it unseeded, as the C library's.
    static void seedRandom(long seed);
    // Seeds with the clock's time in whole seconds (getTimestamp): where the game reseeds before its rolls. Rolls
    // after two reseeds within one second repeat; with the clock pinned they repeat every run.
    static void seedRandomWithTime();
    // The next raw draw, 0 to 2^31 - 1 (what randomNum reduces).
    static long nextRandom();

    // Milliseconds since 1970-01-01 00:00 UTC on the game's clock (GameDataManager's, which tests pin).
    static int64_t getCurrMillisecond();
    // Whole seconds since the epoch on the same clock.
    static int64_t getTimestamp();
    // Local time of a moment as "YYYY-MM-DD hh:mm:ss"; empty when the conversion fails.
    static std::string time2str(int64_t seconds);
    // "YYYY-MM-DD" and "hh:mm:ss" of now.
    static std::string getCurrDate();
    static std::string getCurrTime();

    // Cuts `text` at every occurrence of `separator` and appends the atoi value of each piece to `out`, the
    // piece after the last separator included (so "" gives one 0 and "1,2," gives 1, 2, 0). The list is
    // appended to, never cleared. Pieces have no length limit. A null text counts as empty; an empty separator
    // cuts nothing (the whole text is one piece).
    static void splitToString(const char* text, std::vector<int>& out, const char* separator);
    // The same with each piece appended as text.
    static void splitToString(const char* text, std::vector<std::string>& out, const char* separator);
    // Copies `text` into `buffer` (zero-filled first, `bufferSize` bytes), counting half a unit per one-byte
    // character and one per longer UTF-8 character, and writes `insert` before a character whenever the count
    // would reach `width`. Stops before anything that would not fit together with the terminating zero.
    static void splitToString(const char* text, char* buffer, size_t bufferSize, float width, const char* insert);
    // The text cut to the first line of `width` units followed by `suffix` when it is longer than that line,
    // else the text unchanged. A null text gives the empty text.
    static std::string splitToString(const char* text, float width, const char* suffix);
    // Length of a UTF-8 sequence from its first byte: 1 when the top bit is clear, else the leading one bits.
    static int bytesOfWord(unsigned char firstByte);

    // Decimal text of `value` with `separator` before every `count`-th digit from the right ("1,234,567").
    static std::string SplitToNumber(int value, int count, const char* separator);
    static std::string lowToUpper(const std::string& text);
    // Without leading / trailing spaces (byte 32 only); a text of spaces only comes back unchanged.
    static std::string ltrim(const std::string& text);
    static std::string rtrim(const std::string& text);
    // A keyless byte scramble of the same length; decode(encode(t)) == t.
    static std::string encode(const std::string& text);
    static std::string decode(const std::string& text);
    // UTF-8 of 32-bit code points; a code point above U+10FFFF becomes '?'.
    static std::string WStrToUTF8(const std::u32string& text);
    static bool isIntersect(const engine::Rect& a, const engine::Rect& b);
    // Kept for callers of the old interface: an empty map and an empty text.
    static std::map<int, int> parseJson(int key, const std::string& text);
    static std::string serializeJson(const std::map<int, int>& values);

    // Files in the writable directory, named relative to it. A name that is empty, absolute or holds a ".."
    // part is refused (it could reach outside the directory).
    // Present and not empty: a missing file and a zero-byte file both count as absent.
    static bool isExistFile(const char* name);
    // Copies the packaged resource `name` (or `source`) into the writable directory under `name` (or
    // `destination`). The copy goes to a temporary file that is renamed over the destination only when
    // complete, so a failed copy leaves the old destination (or none) and never a truncated file. Answers
    // false when the source is missing or empty or the copy failed.
    static bool copyFile(const char* name);
    static bool copyFile(const char* source, const char* destination);
    // Removes the file when isExistFile says it is there (an empty file is left alone).
    static void deleteFile(const char* name);
    // The whole file, or empty text when it cannot be read.
    static std::string getFileByName(const char* name);
    // Appends `text` to the file; false when it cannot be written.
    static bool saveFile(const std::string& text, const char* name);
    static bool renameFile(const char* from, const char* to);

    // Whether P lies within 20 units of the line through A and B. When it does, F receives the foot of the
    // perpendicular from P and the answer is whether F lies on the segment AB. When it does not, or A equals
    // B, the answer is false and F is left unchanged. Computed in double with a small tolerance, so a tap on
    // a horizontal or vertical road is not lost to float rounding.
    static bool calculatePointOnLine(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p, engine::Vec2& f);
    // Whether P lies on the segment AB: on the line within a hair (cross product within 0.1, or within 0.01
    // units of the line) and inside the box spanned by A and B, edges included (1e-3 units of slack).
    static bool calculatePointOnSegment(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p);

    // Saves the running scene as last drawn into "screenshot%02d.png" (a counter from 00 that goes up on every
    // call) in the writable directory. False (logged) when no scene runs or nothing is drawn.
    static bool screenSnapshot();

    // The grey look of a sprite (a picture that cannot be used right now) on and off; null does nothing. Grey
    // is a state of the sprite drawn with the engine's one shared grey effect, so nothing is built per call.
    static void AddColorGray(engine::Sprite* sprite);
    static void removeColorGray(engine::Sprite* sprite);

    // "fonts/Chinese.ttf" when the current language is Chinese, else "fonts/English.ttf".
    static std::string getFontName();

    // Back to the state of a new process (the services' teardown): the screenshot count starts from 00 again and
    // the random stream is unseeded.
    static void resetState();

private:
    static bool writablePathFor(const char* name, std::string& path);
};
