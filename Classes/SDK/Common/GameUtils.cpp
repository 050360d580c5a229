/*
 * Gathers helpers that convert and split text, draw pseudo-random numbers, format local time,
 * handle files in the writable folder and project points onto road segments. They share two pieces
 * of state, the random generator's and the screenshot number, and resetState puts both back. Every
 * random draw goes through nextRandom, so the order of the calls decides what each one gets. Time
 * comes from GameDataManager's clock, so pinning that clock also fixes the dates and the
 * time-based seed here.
 */
#include "SDK/Common/GameUtils.h"

#include "SDK/Common/GameDataManager.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

// The number of the next screenshot file.
int g_snapshotCount = 0;

// The random stream: a 48-bit linear congruential generator, X' = (a X + c) mod 2^48, drawing the top 31 bits. Its
// constants and unseeded state are those of the C library's drand48 family.
constexpr uint64_t kRandomMultiplier = 0x5DEECE66Dull;
constexpr uint64_t kRandomIncrement = 0xB;
// The low 48 bits set, so that an and with it is the remainder by 2^48.
constexpr uint64_t kRandomMask = (uint64_t(1) << 48) - 1;
constexpr uint64_t kUnseededRandomState = 0x1234ABCD330Eull;
uint64_t g_randomState = kUnseededRandomState;

// The byte scramble of encode/decode: exclusive or with the mask, then lowered by the amount.
constexpr unsigned char kScrambleMask = 0x5A;
constexpr unsigned char kScrambleAmount = 7;

// How far off the line a tap may lie, in design units, to count as on the road.
constexpr double kRoadHalfWidth = 20.0;
// Rounding slack of the on-segment test: on the line when the cross product is within kCrossTolerance or the
// distance within kLineTolerance, inside the box of A and B with kBoxTolerance units to spare.
constexpr double kCrossTolerance = 0.1;
constexpr double kLineTolerance = 0.01;
constexpr double kBoxTolerance = 1e-3;

// atoi without the undefined overflow: blanks, a sign, the digits up to the first other byte, held at the limits
// of int; 0 when there are none.
int parseLeadingInt(const std::string& piece) {
    // "12abc" gives 12, "abc" gives 0 and "99999999999" gives 2147483647.
    return engine::parseNumber<int>(piece, {.span = engine::NumberSpan::PREFIX, .blanks = true, .clamp = true})
        .value_or(0);
}

// Calls `piece` for every piece of `text` cut at `separator`, the last one always included.
template <class PieceFn> void forEachPiece(const char* text, const char* separator, PieceFn piece) {
    // A null text is taken as empty and still yields one empty piece.
    std::string_view rest = text ? text : "";
    std::string_view sep = separator ? separator : "";
    // An empty separator would be found at position 0 again and again without shortening the rest,
    // so the loop would not end; the text is then one piece.
    if (!sep.empty()) {
        // "1,2," cut at "," yields "1", "2" and an empty last piece.
        for (size_t at = rest.find(sep); at != std::string_view::npos; at = rest.find(sep)) {
            piece(std::string(rest.substr(0, at)));
            rest.remove_prefix(at + sep.size());
        }
    }
    piece(std::string(rest));
}

bool onSegment(double ax, double ay, double bx, double by, double px, double py) {
    // Twice the signed area of the triangle A, B, P; divided by the length of AB it is the
    // distance of P from the line.
    double cross = (ax - px) * (by - py) - (bx - px) * (ay - py);
    double length = std::hypot(bx - ax, by - ay);
    // The second test serves long segments: at length 1000 a point 0.005 off the line has a cross
    // product of 5, too much for the first test, yet its distance is within 0.01. The length check
    // prevents a division by zero when A equals B.
    bool onLine = std::fabs(cross) <= kCrossTolerance || (length > 0.0 && std::fabs(cross) / length <= kLineTolerance);
    if (!onLine) return false;
    // The line runs on beyond A and B, so the point must also lie within their box. When A equals
    // B the cross product is 0 for every point, and this box alone decides.
    if (px > std::max(ax, bx) + kBoxTolerance || px < std::min(ax, bx) - kBoxTolerance) return false;
    if (py > std::max(ay, by) + kBoxTolerance || py < std::min(ay, by) - kBoxTolerance) return false;
    return true;
}

} // namespace

std::string GameUtils::int2string(int value) { return std::to_string(value); }

std::string GameUtils::float2string(float value) {
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 2);
    if (result.ec != std::errc()) return "0.00";
    return std::string(buffer, result.ptr);
}

std::string GameUtils::llong2string(long long value) { return std::to_string(value); }

int GameUtils::string2int(const std::string& text) { return parseLeadingInt(text); }

int GameUtils::randomNum(int min, int max) {
    // An empty range takes no draw, so the random stream does not move.
    if (max < min) {
        engine::logDebug("randomNum: empty range %d..%d, answering %d", min, max, min);
        return min;
    }
    // Both ends can come out. The span is computed in long long because the full int range holds
    // 2^32 values. For 1 to 6 the span is 6, and a draw of 8 gives 1 + 8 % 6 = 3.
    long long span = static_cast<long long>(max) - min + 1;
    return static_cast<int>(min + nextRandom() % span);
}

float GameUtils::randomNum(float min, float max) {
    // The draw over 2^31 is a fraction: for 0 to 10 a draw of 1073741824 gives 5. The largest
    // draws round up to 2^31 as floats, so max itself can come out.
    return (max - min) * static_cast<float>(nextRandom()) / 2147483648.0f + min;
}

// Equal seeds give equal sequences. Seed 1 gives the state 0x1330E, and seeds that differ only
// above their low 32 bits start the same sequence.
void GameUtils::seedRandom(long seed) {
    // The high 32 bits of the state are the seed's low 32 bits, the low 16 bits 0x330E.
    g_randomState = ((static_cast<uint64_t>(seed) & 0xFFFFFFFFu) << 16) | 0x330Eu;
}

// The seed is in whole seconds, so two calls within one second, or under a pinned clock, restart
// the same sequence.
void GameUtils::seedRandomWithTime() { seedRandom(static_cast<long>(getTimestamp())); }

long GameUtils::nextRandom() {
    // The product can exceed 64 bits, but unsigned arithmetic drops only high bits and the mask
    // keeps the low 48, so the result is exact. Shifting by 17 then leaves 31 bits, 0 to
    // 2147483647.
    g_randomState = (kRandomMultiplier * g_randomState + kRandomIncrement) & kRandomMask;
    return static_cast<long>(g_randomState >> 17);
}

int64_t GameUtils::getCurrMillisecond() { return GameDataManager::nowMilliseconds(); }

int64_t GameUtils::getTimestamp() {
    int64_t milliseconds = getCurrMillisecond();
    // Rounds down before 1970 as well: -1500 ms gives -2499 / 1000 = -2, not -1.
    return milliseconds >= 0 ? milliseconds / 1000 : (milliseconds - 999) / 1000;
}

std::string GameUtils::time2str(int64_t seconds) {
    std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A moment that has no local time gives the empty text, which getCurrDate and getCurrTime
    // catch with their length tests.
    if (!localtime_r(&moment, &local)) return "";
    return engine::formatString("%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec);
}

std::string GameUtils::getCurrDate() {
    std::string now = time2str(getTimestamp());
    return now.size() >= 10 ? now.substr(0, 10) : std::string();
}

std::string GameUtils::getCurrTime() {
    std::string now = time2str(getTimestamp());
    // The text is 10 characters of date, a blank and 8 of time, so the time begins at position 11.
    return now.size() >= 19 ? now.substr(11, 8) : std::string();
}

// Pieces are appended and `out` is not cleared. An empty piece becomes 0, so "3,,5" adds 3, 0 and
// 5.
void GameUtils::splitToString(const char* text, std::vector<int>& out, const char* separator) {
    forEachPiece(text, separator, [&](const std::string& piece) { out.push_back(parseLeadingInt(piece)); });
}

void GameUtils::splitToString(const char* text, std::vector<std::string>& out, const char* separator) {
    forEachPiece(text, separator, [&](const std::string& piece) { out.push_back(piece); });
}

void GameUtils::splitToString(const char* text, char* buffer, size_t bufferSize, float width, const char* insert) {
    if (!buffer || bufferSize == 0) return;
    // The zeroed buffer supplies the terminator, and the + 1 in the size checks below keeps its
    // last byte free.
    std::memset(buffer, 0, bufferSize);
    if (!text) return;
    size_t insertLength = insert ? std::strlen(insert) : 0;
    size_t used = 0;
    float count = 0.0f;
    size_t textLength = std::strlen(text);
    for (size_t i = 0; i < textLength;) {
        // Limited to what is left, so that a character cut off at the end of the text is not read
        // past it. bytesOfWord answers at least 1, so the loop moves on with each round.
        size_t charLength =
            std::min<size_t>(static_cast<size_t>(bytesOfWord(static_cast<unsigned char>(text[i]))), textLength - i);
        if (count + 0.5f >= width && insertLength > 0) {
            if (used + insertLength + 1 > bufferSize) return;
            std::memcpy(buffer + used, insert, insertLength);
            used += insertLength;
            count = 0.0f;
        }
        // A character that does not fit whole ends the copy, so the buffer holds no half
        // characters.
        if (used + charLength + 1 > bufferSize) return;
        std::memcpy(buffer + used, text + i, charLength);
        used += charLength;
        count += charLength == 1 ? 0.5f : 1.0f;
        i += charLength;
    }
}

// Cuts the text to its first line of `width` and adds the suffix: width 2 and "..." turn "abcdef"
// into "abc...", while "abc" fits and comes back without the suffix.
std::string GameUtils::splitToString(const char* text, float width, const char* suffix) {
    if (!text) return "";
    char buffer[128];
    splitToString(text, buffer, sizeof buffer, width, "@!@");
    std::vector<std::string> pieces;
    splitToString(buffer, pieces, "@!@");
    if (pieces.size() >= 2) return pieces[0] + (suffix ? suffix : "");
    // The original is returned, not the buffer, because the buffer holds at most 127 bytes.
    return text;
}

// Counts the leading one bits, which in the first byte of a longer UTF-8 character give its
// length: 0xE4 is 11100100 and gives 3. A continuation byte such as 0x80 gives 1.
int GameUtils::bytesOfWord(unsigned char firstByte) {
    if ((firstByte & 0x80) == 0) return 1;
    int count = 0;
    for (unsigned char mask = 0x80; mask != 0 && (firstByte & mask); mask >>= 1)
        ++count;
    return count;
}

// Groups digits from the right: 1234567 with count 3 and "," gives "1,234,567".
std::string GameUtils::SplitToNumber(int value, int count, const char* separator) {
    std::string digits = int2string(value);
    if (count <= 0 || static_cast<int>(digits.size()) <= count) return digits;
    std::string sep = separator ? separator : "";
    // The sign is set aside so that it takes no place in a group: -123 stays "-123" and -1234
    // becomes "-1,234". Working on the text also spares negating the lowest int, which would
    // overflow.
    size_t signLength = (digits[0] == '-') ? 1 : 0;
    std::string result;
    size_t digitCount = digits.size() - signLength;
    for (size_t i = 0; i < digitCount; ++i) {
        if (i > 0 && (digitCount - i) % static_cast<size_t>(count) == 0) result += sep;
        result += digits[signLength + i];
    }
    return digits.substr(0, signLength) + result;
}

std::string GameUtils::lowToUpper(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string GameUtils::ltrim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    // Only blanks are removed, not tabs or line breaks. A text of nothing but blanks comes back
    // unchanged, here and in rtrim.
    return first == std::string::npos ? text : text.substr(first);
}

std::string GameUtils::rtrim(const std::string& text) {
    size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? text : text.substr(0, last + 1);
}

// Works byte by byte modulo 256: 0x41 becomes 0x1B by the mask and 0x14 after lowering by 7, and
// 0x5A becomes 0 and then 0xF9. The result can hold zero bytes (0x5D gives one), so it must be
// passed on with its length and not as a C string.
std::string GameUtils::encode(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        c = static_cast<char>(
            static_cast<unsigned char>((static_cast<unsigned char>(c) ^ kScrambleMask) - kScrambleAmount));
    return result;
}

// Undoes encode in reverse order, adding first and masking second: 0x14 + 7 = 0x1B, and the mask
// turns that back into 0x41.
std::string GameUtils::decode(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        c = static_cast<char>(static_cast<unsigned char>(static_cast<unsigned char>(c) + kScrambleAmount) ^
                              kScrambleMask);
    return result;
}

std::string GameUtils::WStrToUTF8(const std::u32string& text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp <= 0xFFFF) {
            // Three bytes carry 4, 6 and 6 bits: 0x4E2D becomes E4 B8 AD.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp <= 0x10FFFF) {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Values above 0x10FFFF have no UTF-8 form, so each leaves one question mark.
            out += '?';
        }
    }
    return out;
}

bool GameUtils::isIntersect(const engine::Rect& a, const engine::Rect& b) {
    // The comparisons are strict, so rectangles that only touch count as intersecting: one ending
    // at x 10 meets one beginning at x 10.
    return !(a.getMaxX() < b.getMinX() || b.getMaxX() < a.getMinX() || a.getMaxY() < b.getMinY() ||
             b.getMaxY() < a.getMinY());
}

std::map<int, int> GameUtils::parseJson(int, const std::string&) { return {}; }

std::string GameUtils::serializeJson(const std::map<int, int>&) { return ""; }

// Turns a name into a path in the writable folder. `path` is set only when the answer is true.
bool GameUtils::writablePathFor(const char* name, std::string& path) {
    if (!name || !*name || name[0] == '/') return false;
    std::string_view rest = name;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        // Whole components are compared, so "a/../b" is refused while "a..b" is accepted. Without
        // a further slash substr takes the rest, so the last component is tested too.
        if (rest.substr(0, slash) == "..") return false;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    const std::string& root = engine::FileSystem::getInstance().getWritablePath();
    // An empty root would make the name relative to the working directory.
    if (root.empty()) return false;
    // Joined without a separator, so the root has to end with a slash.
    path = root + name;
    return true;
}

bool GameUtils::isExistFile(const char* name) {
    std::string path;
    if (!writablePathFor(name, path)) return false;
    engine::logDebug("%s", path.c_str());
    // An empty file counts as absent, so deleteFile and renameFile leave it alone as well.
    return engine::FileSystem::getInstance().getFileSize(path) > 0;
}

// One name serves both sides: the source is looked up with fullPathForFilename, the destination
// lies in the writable folder.
bool GameUtils::copyFile(const char* name) { return copyFile(name, name); }

bool GameUtils::copyFile(const char* source, const char* destination) {
    std::string to;
    if (!source || !*source || !writablePathFor(destination, to)) {
        engine::logDebug("copyFile: refused from %s to %s", source ? source : "(null)",
                         destination ? destination : "(null)");
        return false;
    }
    auto& files = engine::FileSystem::getInstance();
    std::string from = files.fullPathForFilename(source);
    engine::logDebug("copyFile: from %s to %s", from.c_str(), to.c_str());
    std::vector<uint8_t> data;
    std::string error;
    // An empty source is an error, so a copy does not replace an existing file with nothing.
    if (!files.getDataFromFile(from, data, &error) || data.empty()) {
        engine::logDebug("copyFile: nothing to copy from %s %s", from.c_str(), error.c_str());
        return false;
    }
    if (!files.writeFileAtomic(to, data.data(), data.size(), &error)) {
        engine::logDebug("copyFile: %s", error.c_str());
        return false;
    }
    return true;
}

void GameUtils::deleteFile(const char* name) {
    std::string path;
    // isExistFile keeps its path to itself, so the name is resolved a second time to have one to
    // remove.
    if (isExistFile(name) && writablePathFor(name, path)) engine::FileSystem::getInstance().removeFile(path);
}

std::string GameUtils::getFileByName(const char* name) {
    std::string path;
    std::vector<uint8_t> data;
    // A failure and an empty file both answer the empty text; callers cannot tell them apart by
    // the result.
    if (!writablePathFor(name, path) || !engine::FileSystem::getInstance().getDataFromFile(path, data)) {
        engine::logDebug("open file error.");
        return "";
    }
    return std::string(data.begin(), data.end());
}

bool GameUtils::saveFile(const std::string& text, const char* name) {
    std::string path;
    // Mode "ab" appends, so saving twice leaves both texts in the file, one after the other.
    std::FILE* file = writablePathFor(name, path) ? std::fopen(path.c_str(), "ab") : nullptr;
    if (!file) {
        engine::logDebug("save file error.");
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that the file is closed even after a short write. It also writes out
    // buffered data, so its failure counts as a failed save.
    written = (std::fclose(file) == 0) && written;
    if (!written) engine::logDebug("save file error.");
    return written;
}

bool GameUtils::renameFile(const char* from, const char* to) {
    std::string fromPath, toPath;
    if (!isExistFile(from) || !writablePathFor(from, fromPath) || !writablePathFor(to, toPath)) return false;
    std::string error;
    // The directory is flushed after the rename, so that the new name survives a power cut.
    if (engine::FileSystem::getInstance().renameFile(fromPath, toPath, &error)) return true;
    engine::logDebug("renameFile: %s", error.c_str());
    return false;
}

// Finds the foot `f` of the perpendicular from p to the line through a and b. For a (0,0), b
// (10,0) and p (4,3) the distance is 3 and f is (4,0). With p (12,3) the foot (12,0) lies beyond b
// and the answer is false although f has been written, so f counts only when the answer is true.
bool GameUtils::calculatePointOnLine(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p, engine::Vec2& f) {
    // Equal points define no line, and n would be 0 in the divisions below.
    if (a == b) return false;
    // The line is la * x + lb * y + lc = 0, worked out in double so that products of coordinates
    // keep their digits.
    double la = static_cast<double>(b.y) - a.y;
    double lb = static_cast<double>(a.x) - b.x;
    double lc = static_cast<double>(b.x) * a.y - static_cast<double>(a.x) * b.y;
    double n = la * la + lb * lb;
    double distance = (la * p.x + lb * p.y + lc) / std::sqrt(n);
    // Written as a negated comparison so that a distance that is not a number is refused too;
    // exactly 20 is accepted.
    if (!(std::fabs(distance) <= kRoadHalfWidth)) return false;
    double fx = (lb * lb * p.x - la * lb * p.y - la * lc) / n;
    double fy = (-la * lb * p.x + la * la * p.y - lb * lc) / n;
    f = engine::Vec2(static_cast<float>(fx), static_cast<float>(fy));
    return onSegment(a.x, a.y, b.x, b.y, fx, fy);
}

// Here p itself must lie on the segment, within the rounding slack; no road width is allowed for.
bool GameUtils::calculatePointOnSegment(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p) {
    return onSegment(a.x, a.y, b.x, b.y, p.x, p.y);
}

bool GameUtils::screenSnapshot() {
    // The number is used up even when the shot fails. It starts at 0 in each process, so names of
    // earlier runs come up again.
    std::string name = engine::formatString("screenshot%02d.png", g_snapshotCount++);
    engine::Director& director = engine::Director::getInstance();
    const std::string& root = engine::FileSystem::getInstance().getWritablePath();
    if (!director.getRunningScene() || root.empty()) return false;
    std::string error;
    if (!director.saveScreenshot(root + name, error)) {
        engine::logWarning("screenSnapshot: %s", error.c_str());
        return false;
    }
    return true;
}

void GameUtils::AddColorGray(engine::Sprite* sprite) {
    if (sprite) sprite->setGrey(true);
}

void GameUtils::removeColorGray(engine::Sprite* sprite) {
    if (sprite) sprite->setGrey(false);
}

std::string GameUtils::getFontName() {
    engine::Application* application = engine::Application::getInstance();
    // The same language test as in GameConfigManager's constructor, so that the font fits the text
    // table loaded there.
    bool chinese = application && application->getCurrentLanguage() == engine::Language::CHINESE;
    return chinese ? "fonts/Chinese.ttf" : "fonts/English.ttf";
}

// Draws after this repeat the sequence of a fresh process that has not been seeded.
void GameUtils::resetState() {
    g_snapshotCount = 0;
    g_randomState = kUnseededRandomState;
}
