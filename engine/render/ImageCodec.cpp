/*
 * Routes picture decoding and PNG writing to the installed codec, or to a built-in one that knows
 * only PNG sizes. The free functions reject empty input first and then hand over to whatever
 * ImageCodec::get() answers. Header parsing lives in readPngSize(), which the built-in codec
 * shares with callers that need a size alone.
 */
#include "ImageCodec.h"

#include "engine/files/FileSystem.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

uint32_t bigEndian32(const uint8_t* p) {
    // Each byte is widened before its shift; a top byte of 0x80 or more shifted by 24 as a plain
    // int would not fit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Knows a PNG's size from its header and nothing else: the picture comes back as its size alone.
class SizeOnlyCodec : public ImageCodec {
public:
    bool decode(const std::vector<uint8_t>& bytes, const std::string& name, Image& out, std::string* error) override {
        int width = 0, height = 0;
        std::string problem;
        if (!readPngSize(bytes, name, width, height, &problem)) {
            // The choice rests on the wording of readPngSize()'s message: "out of range" is passed
            // on as it is, and every other failure gets the general text. Change both places
            // together.
            setError(error,
                     problem.find("out of range") != std::string::npos
                         ? problem
                         : name + ": cannot decode picture (no picture codec is installed, and it is not a PNG)");
            return false;
        }
        out = Image::sizeOnly(width, height);
        return true;
    }
    bool decodesPixels() const override { return false; }
    bool savePng(const Image&, const std::string& path, std::string* error) override {
        setError(error, path + ": cannot write PNG (no picture codec is installed)");
        return false;
    }
};

std::atomic<bool> g_pixelsWanted{true};

std::shared_ptr<ImageCodec>& installed() {
    static std::shared_ptr<ImageCodec> codec;
    return codec;
}

} // namespace

void ImageCodec::setPixelsWanted(bool wanted) { g_pixelsWanted = wanted; }

bool ImageCodec::arePixelsWanted() { return g_pixelsWanted; }

bool readPngSize(const std::vector<uint8_t>& start, const std::string& name, int& width, int& height,
                 std::string* error) {
    // The failure paths leave width and height untouched.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (start.size() < kPngSizeBytes || !std::equal(kSignature, kSignature + 8, start.begin()) ||
        std::string(start.begin() + 12, start.begin() + 16) != "IHDR") {
        setError(error, name + ": not a PNG picture");
        return false;
    }
    // The width starts at 16: 8 signature bytes, 4 of chunk length and 4 of chunk type. Bytes 00
    // 00 01 00 there give 256.
    uint32_t w = bigEndian32(&start[16]), h = bigEndian32(&start[20]);
    constexpr uint32_t kLargest = 16384;
    // Checked while still unsigned, so the conversions to int below cannot overflow; 16384 itself
    // is accepted.
    if (w == 0 || h == 0 || w > kLargest || h > kLargest) {
        setError(error, name + ": picture size out of range");
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

ImageCodec& ImageCodec::get() {
    static SizeOnlyCodec standIn;
    // The reference does not keep the codec alive: once install() has replaced it, it lasts only
    // as long as someone holds the pointer that install() returned.
    return installed() ? *installed() : standIn;
}

std::shared_ptr<ImageCodec> ImageCodec::install(std::shared_ptr<ImageCodec> codec) {
    std::shared_ptr<ImageCodec> previous = std::move(installed());
    installed() = std::move(codec);
    return previous;
}

bool decodeImage(const std::vector<uint8_t>& bytes, const std::string& name, Image& out, std::string* error) {
    if (bytes.empty()) {
        setError(error, name + ": empty picture file");
        return false;
    }
    return ImageCodec::get().decode(bytes, name, out, error);
}

bool loadImageFile(const std::string& filename, Image& out, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!FileSystem::getInstance().getDataFromFile(filename, bytes, nullptr)) {
        setError(error, filename + ": picture file not found");
        return false;
    }
    return decodeImage(bytes, filename, out, error);
}

bool saveImagePng(const Image& image, const std::string& path, std::string* error) {
    if (image.empty()) {
        setError(error, path + ": nothing to save (empty picture)");
        return false;
    }
    return ImageCodec::get().savePng(image, path, error);
}

} // namespace engine
