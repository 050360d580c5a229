/*
 * Shares decoded pictures by resolved path, reading a file again when its stamp changes or when
 * pixels are wanted and only the size is held. One mutex guards the entries, the recency list
 * (newest first), the byte total, the counters and the marks of files being read. A load checks
 * the entries under the lock, marks its path, reads without the lock, then locks again to store
 * the result and wake waiting threads. Pixel bytes above the bound push out the least recently
 * used entries.
 */
#include "PictureCache.h"

#include "engine/files/FileSystem.h"
#include "engine/render/ImageCodec.h"

#include <sys/stat.h>

#include <fstream>

namespace engine {
namespace {

// What tells one version of a file from another: its modification time (nanoseconds), its size, and its inode
// (a file replaced by a rename, as every atomic write does, has a new one); false when it cannot be read.
bool fileStamp(const std::string& path, long long& modified, long long& size, unsigned long long& inode) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // For example, 2 seconds and 5 nanoseconds become 2000000005.
    modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    size = static_cast<long long>(info.st_size);
    inode = static_cast<unsigned long long>(info.st_ino);
    return true;
}

// A PNG's size from the first bytes of its file.
bool readSize(const std::string& path, const std::string& name, Image& out) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> start(kPngSizeBytes);
    // A file shorter than the header fails here, since read() must fill the whole buffer.
    if (!file.read(reinterpret_cast<char*>(start.data()), std::streamsize(start.size()))) return false;
    int width = 0, height = 0;
    if (!readPngSize(start, name, width, height, nullptr)) return false;
    out = Image::sizeOnly(width, height);
    return true;
}

} // namespace

PictureCache& PictureCache::getInstance() {
    static PictureCache* instance = new PictureCache(); // used until the process ends, by any thread
    return *instance;
}

// A size-only picture weighs nothing against the bound.
size_t PictureCache::bytesOf(const Image& image) { return image.pixels.size(); }

std::shared_ptr<const Image> PictureCache::load(const std::string& filename, std::string* error) {
    if (filename.empty()) {
        if (error) *error = "empty picture file name";
        return nullptr;
    }
    const std::string path = FileSystem::getInstance().fullPathForFilename(filename);
    // The codec is asked too: with one that reads only sizes, insisting on pixels would reject its
    // entries and read the file again at every load.
    const bool wantPixels = ImageCodec::arePixelsWanted() && ImageCodec::get().decodesPixels();
    long long modified = 0, fileSize = 0;
    unsigned long long inode = 0;
    // The stamp is taken before the contents are read. If the file changes in between, the entry
    // carries the older stamp and the next load reads it again.
    if (path.empty() || !fileStamp(path, modified, fileSize, inode)) {
        if (error) *error = filename + ": picture file not found";
        return nullptr;
    }
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Another thread decoding the same file: its picture is this one.
        while (m_inFlight.count(path))
            m_decoded.wait(lock);
        // After a wait the entry can still be absent, because the decode failed or the picture was
        // over the bound; this thread then reads the file itself.
        auto found = m_entries.find(path);
        if (found != m_entries.end()) {
            const Entry& entry = found->second;
            // A picture read for its size alone serves until its pixels are wanted.
            if (entry.modified == modified && entry.fileSize == fileSize && entry.inode == inode &&
                (entry.image->hasPixels() || !wantPixels)) {
                // splice moves the list node without invalidating the iterator stored in the
                // entry.
                m_recent.splice(m_recent.begin(), m_recent, found->second.recent);
                return found->second.image;
            }
            dropLocked(found); // the file changed since
        }
        // Set under the same lock as the lookup, so two threads cannot both start on one path.
        // Each return below must erase the mark and notify, or later loads of this path would wait
        // forever.
        m_inFlight[path] = 0;
        if (wantPixels) {
            ++m_decodes;
            ++m_decodesOf[path];
        }
    }
    auto image = std::make_shared<Image>();
    // When the header is not that of a usable PNG, the load goes on to the codec below.
    if (!wantPixels && readSize(path, filename, *image)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inFlight.erase(path);
        m_decoded.notify_all();
        m_recent.push_front(path);
        m_entries[path] = Entry{modified, fileSize, inode, image, m_recent.begin()};
        return image;
    }
    // Reading and decoding run without the lock, so other files can be loaded meanwhile.
    std::vector<uint8_t> bytes;
    bool decoded = FileSystem::getInstance().getDataFromFile(path, bytes, nullptr);
    if (!decoded && error) *error = filename + ": picture file not found";
    decoded = decoded && decodeImage(bytes, filename, *image, error);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inFlight.erase(path);
    m_decoded.notify_all();
    if (!decoded) return nullptr;
    // A picture larger than the bound is handed out but not kept.
    if (bytesOf(*image) <= m_bound) {
        // The path goes in front first, because the entry stores begin() as its place in the list.
        m_recent.push_front(path);
        m_entries[path] = Entry{modified, fileSize, inode, image, m_recent.begin()};
        m_bytes += bytesOf(*image);
        // The new picture is at the front and fits the bound by itself, so trimming stops before
        // reaching it. With a bound of 100, 80 held and 40 added, dropping an oldest entry of 30
        // leaves 90.
        trimLocked();
    }
    return image;
}

void PictureCache::dropLocked(std::unordered_map<std::string, Entry>::iterator entry) {
    // The entry is erased last, since its image and list position are needed first. Callers
    // holding the picture keep it alive through their own pointer.
    m_bytes -= bytesOf(*entry->second.image);
    m_recent.erase(entry->second.recent);
    m_entries.erase(entry);
}

void PictureCache::trimLocked() {
    // Dropping a size-only entry lowers nothing, so the loop simply goes on to the next oldest.
    while (m_bytes > m_bound && !m_recent.empty())
        dropLocked(m_entries.find(m_recent.back()));
}

void PictureCache::forget(const std::string& filename) {
    const std::string path = FileSystem::getInstance().fullPathForFilename(filename);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(path);
    if (found != m_entries.end()) dropLocked(found);
}

void PictureCache::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The marks of files being read stay, so a load under way finishes normally and may store its
    // picture after the clear.
    m_entries.clear();
    m_recent.clear();
    m_bytes = 0;
    m_decodes = 0;
    m_decodesOf.clear();
}

void PictureCache::setBound(size_t bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bound = bytes;
    trimLocked();
}

size_t PictureCache::getBytesHeld() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

size_t PictureCache::size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

unsigned long PictureCache::getDecodeCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decodes;
}

} // namespace engine

namespace engine {

unsigned long PictureCache::getDecodeCount(const std::string& filename) const {
    const std::string path = FileSystem::getInstance().fullPathForFilename(filename);
    std::lock_guard<std::mutex> lock(m_mutex);
    // These counts outlast eviction and forget(); only clear() resets them.
    auto found = m_decodesOf.find(path);
    return found == m_decodesOf.end() ? 0 : found->second;
}

} // namespace engine

namespace engine {

bool PictureCache::holds(const std::string& filename) const {
    const std::string path = FileSystem::getInstance().fullPathForFilename(filename);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The file's stamp is not compared, so an entry counts as held even if its file has changed
    // since.
    return m_entries.count(path) != 0;
}

} // namespace engine
