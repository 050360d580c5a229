/*
 * Lays UTF-8 text out in lines and supplies the rasterizer used while none is installed. The
 * built-in one splits text at its newlines, wraps each line through wrapTextLine with its own
 * width function, and sizes a blank picture from the result. install swaps the shared slot that
 * get reads on each call, so a swap takes effect at the next get.
 */
#include "TextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {
namespace {

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
size_t sequenceLength(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// Ideographs and their punctuation (U+2E80 and above in the 3-byte range) may break anywhere.
bool breaksAnywhere(const std::string& character) { return character.size() >= 3; }

std::string trimRight(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Fixed metrics, no font file: what a layout needs when no font engine is installed.
class MeasuringTextRasterizer : public TextRasterizer {
public:
    bool render(const Request& request, Image& out, std::string* error) override {
        out = Image();
        int width = 0, height = 0;
        measure(request, width, height, error);
        if (width > 0) out = Image(width, height);
        return true;
    }
    void measure(const Request& request, int& width, int& height, std::string* error) override {
        width = height = 0;
        if (request.text.empty()) return;
        std::vector<std::string> lines = layoutLines(request, error);
        // Starts at 1 so that text made only of newlines still gets a picture: render allocates
        // one only for a width above 0.
        width = 1;
        for (const std::string& line : lines)
            width = std::max(width, measure(line, request.fontSize));
        height = std::max(1, lineHeight(request.fontFile, request.fontSize) * int(lines.size()) + 2 * request.outline);
    }
    std::vector<std::string> layoutLines(const Request& request, std::string* error) override {
        if (request.text.empty()) return {};
        std::vector<std::string> lines = splitTextLines(request.text);
        if (request.wrapWidth <= 0) return lines;
        std::vector<std::string> wrapped;
        auto width = [&](const std::string& text) { return measure(text, request.fontSize); };
        for (const std::string& line : lines) {
            for (std::string& piece : wrapTextLine(line, request.wrapWidth, width))
                wrapped.push_back(std::move(piece));
        }
        return wrapped;
    }
    int lineHeight(const std::string&, float fontSize) override {
        return std::max(1, int(std::lround(size(fontSize) * 1.25f)));
    }
    std::string defaultFontFile() override { return "fonts/Chinese.ttf"; }

private:
    static float size(float fontSize) { return float(std::max(1L, std::lround(fontSize))); }
    // Sums widths in units of the font size and rounds once at the end: at size 20, two one-byte
    // characters and one wider one make 2 x 0.5 + 1 = 2 units, or 40 pixels.
    static int measure(const std::string& text, float fontSize) {
        float width = 0.0f;
        for (size_t i = 0; i < text.size();) {
            size_t n = sequenceLength(static_cast<unsigned char>(text[i]));
            width += n == 1 ? 0.5f : 1.0f;
            i += n;
        }
        return int(std::lround(width * size(fontSize)));
    }
};

std::shared_ptr<TextRasterizer>& installed() {
    static std::shared_ptr<TextRasterizer> rasterizer;
    return rasterizer;
}

} // namespace

// An installed rasterizer is answered by plain reference, which does not keep it alive once
// install replaces it.
TextRasterizer& TextRasterizer::get() {
    static MeasuringTextRasterizer standIn;
    return installed() ? *installed() : standIn;
}

std::shared_ptr<TextRasterizer> TextRasterizer::install(std::shared_ptr<TextRasterizer> rasterizer) {
    std::shared_ptr<TextRasterizer> previous = std::move(installed());
    installed() = std::move(rasterizer);
    return previous;
}

std::vector<std::string> splitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream stream(text);
    while (std::getline(stream, line))
        lines.push_back(line);
    // getline yields nothing after a final newline, so the empty last line is added here: "a\n"
    // gives "a" and "".
    if (!text.empty() && text.back() == '\n') lines.emplace_back();
    return lines;
}

std::vector<std::string> wrapTextLine(const std::string& line, int width,
                                      const std::function<int(const std::string&)>& measure) {
    std::vector<std::string> units;
    bool lastWasIdeograph = false;
    for (size_t i = 0; i < line.size();) {
        size_t n = std::min(sequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
        std::string character = line.substr(i, n);
        bool ideograph = breaksAnywhere(character);
        // The empty test must come first, since the last test reads units.back(). A space starts a
        // unit only at the beginning of the line; elsewhere it joins the unit before it, so "ab 中文
        // c" becomes "ab ", "中", "文 ", "c".
        bool startsUnit = units.empty() || ideograph || (lastWasIdeograph && character != " ") ||
                          (units.back().back() == ' ' && character != " ");
        if (startsUnit)
            units.push_back(character);
        else
            units.back() += character;
        if (character != " ") lastWasIdeograph = ideograph;
        i += n;
    }
    std::vector<std::string> lines;
    std::string current;
    for (const std::string& unit : units) {
        // Trailing spaces are left out of the test but kept in current, so they never force a
        // break yet still separate the next word.
        if (measure(trimRight(current + unit)) <= width) {
            current += unit;
            continue;
        }
        if (!current.empty()) lines.push_back(trimRight(current));
        current.clear();
        for (size_t i = 0; i < unit.size();) {
            size_t n = std::min(sequenceLength(static_cast<unsigned char>(unit[i])), unit.size() - i);
            std::string next = current + unit.substr(i, n);
            // A character is accepted unmeasured when current is empty, so one wider than the
            // whole width still gets a line. With 10 pixels per character and a width of 20,
            // "abcde" is cut into "ab" and "cd", and "e" stays in current for the next unit to
            // join.
            if (!current.empty() && measure(trimRight(next)) > width) {
                lines.push_back(trimRight(current));
                current = unit.substr(i, n);
            } else {
                current = next;
            }
            i += n;
        }
    }
    // Added even when empty, so a blank line comes back as one empty piece and keeps its height in
    // the layout.
    lines.push_back(trimRight(current));
    return lines;
}

} // namespace engine
