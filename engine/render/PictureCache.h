#pragma once

#include "engine/render/Image.h"

#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

// Decoded pictures of files, kept under the texture cache so that a screen's purge on entry (which drops the
// textures nothing shows) does not make the next screen decode the same file again. An entry is known by the file's
// full path and its modification time, size and inode: a file changed on disk is decoded anew. The pictures kept add up
// to at most the bound (bytes of pixels); past it the least recently used go first. A texture shares its picture
// with the cache, so a picture in use costs its memory once.
//
// Where pictures are not wanted for their pixels (ImageCodec::arePixelsWanted), a PNG is read for its size alone,
// from its first bytes, and kept as that; once pixels are wanted it is decoded whole.
//
// Safe to use from several threads: a worker may decode pictures ahead (load) while the main thread makes
// textures; a file asked for while another thread decodes it is waited for, not decoded twice.
class PictureCache {
public:
    static constexpr size_t kDefaultBound = size_t(64) << 20;

    static PictureCache& getInstance();

    // The decoded picture of the file (a relative name is looked up in the resource root): the cached one when the
    // file is unchanged since it was decoded, otherwise read and decoded, and kept. Null with a message naming
    // the file when it is missing or does not decode.
    std::shared_ptr<const Image> load(const std::string& filename, std::string* error = nullptr);
    // Drops the file's picture (the textures that hold it keep it until they go).
    void forget(const std::string& filename);
    void clear();

    // The most bytes of pixels kept; a smaller bound drops pictures at once.
    void setBound(size_t bytes);
    size_t getBytesHeld() const;
    size_t size() const;
    // Whether the file's picture is kept now.
    bool holds(const std::string& filename) const;
    // Pictures decoded whole (files read for them) since the start or the last clear: all of them, or of one file.
    unsigned long getDecodeCount() const;
    unsigned long getDecodeCount(const std::string& filename) const;

private:
    struct Entry {
        long long modified = 0; // nanoseconds
        long long fileSize = 0;
        unsigned long long inode = 0;
        std::shared_ptr<const Image> image;
        std::list<std::string>::iterator recent; // its place in m_recent
    };
    PictureCache() = default;
    static size_t bytesOf(const Image& image);
    void dropLocked(std::unordered_map<std::string, Entry>::iterator entry);
    void trimLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_decoded;
    std::unordered_map<std::string, Entry> m_entries; // by full path
    std::list<std::string> m_recent;                  // full paths, the most recently used first
    std::unordered_map<std::string, int> m_inFlight;  // full paths being decoded now, and how many wait for them
    size_t m_bound = kDefaultBound;
    size_t m_bytes = 0;
    unsigned long m_decodes = 0;
    std::unordered_map<std::string, unsigned long> m_decodesOf; // by full path
};

} // namespace engine
