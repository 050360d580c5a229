/*
 * Reads, writes, renames and cleans up files through POSIX calls, reporting failures as false plus
 * an optional message. Relative names given to the resource readers are looked up under the
 * resource root, while the writing functions take paths as they are. A replacement goes to a
 * temporary file beside its target, is flushed, and is then renamed over it, after which the
 * directory is flushed too. Leftovers of interrupted writes are recognised later by the same
 * temporary name pattern. One process-wide switch turns the flushing off.
 */
#include "FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Off only for a tool's run over files nobody keeps (see setFlushToDisk).
std::atomic<bool> g_flushToDisk{true};

// Callers may pass null when they do not want the message.
void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// Empty stays empty; a slash added there would turn a relative path into one from the file
// system's root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Absolute against the working directory; empty stays empty.
std::string absolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code failure;
    std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    // Normalising works on the text alone: "/a/b/../c" becomes "/a/c" without looking at links on
    // disk. If the working directory cannot be had, the path is returned unchanged.
    return failure ? path : absolute.lexically_normal().string();
}

// A bare "a.txt" gives ".", so the result can be opened as a directory.
std::string directoryOf(const std::string& path) {
    std::filesystem::path target(path);
    return target.has_parent_path() ? target.parent_path().string() : ".";
}

// createTemporaryFile() builds names from these two and isInterruptedWriteName() recognises them,
// so both must keep using the same pattern.
constexpr const char* kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryLetters = 6;

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool endsWith(const std::string& text, const std::string& tail) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// "YYYYMMDD-HHMMSS" of the local time now.
std::string localStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames without ever replacing an existing file; false with EEXIST when `to` exists.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two codes mean the call or its flag is not supported; other errors are real and stay
    // in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link fails when the name is taken.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    struct stat info {};
    // Reached when hard links fail as well. lstat does not follow links, so even a dangling link
    // counts as a taken name. EEXIST is set by hand because moveAside() reads it to decide on
    // trying the next name.
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string errnoText() { return std::strerror(errno); }

// One write may take fewer bytes than asked, so the rest is offered again until nothing is left. A
// signal's interruption is simply retried.
bool writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            // A write of zero bytes sets no errno, so one is supplied for the caller's message;
            // going on could loop for ever.
            errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

FileSystem& FileSystem::getInstance() {
    static FileSystem instance;
    return instance;
}

void FileSystem::setResourceRoot(const std::string& path) { m_resourceRoot = withSlash(absolutePath(path)); }

// The member changes only after the directory exists, so a failure keeps the previous writable
// path.
bool FileSystem::setWritablePath(const std::string& path, std::string* error) {
    std::string full = withSlash(absolutePath(path));
    if (!createDirectories(full, error)) return false;
    m_writablePath = full;
    return true;
}

// The root already ends in a slash: with "/game/", "a/b.png" becomes "/game/a/b.png". Absolute and
// empty names pass through unchanged.
std::string FileSystem::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || filename.front() == '/') return filename;
    return m_resourceRoot + filename;
}

bool FileSystem::isFileExist(const std::string& filename) const {
    if (filename.empty()) return false;
    struct stat info {};
    return ::stat(fullPathForFilename(filename).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// An empty file gives 0, so -1 is kept for a missing file or something that is not a regular file.
long long FileSystem::getFileSize(const std::string& filename) const {
    struct stat info {};
    if (::stat(fullPathForFilename(filename).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<long long>(info.st_size);
}

// The bytes are collected in a local vector and swapped in at the end, so `out` is empty after a
// failure and never holds half a file.
bool FileSystem::getDataFromFile(const std::string& filename, std::vector<uint8_t>& out, std::string* error) const {
    out.clear();
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        setError(error, "empty file name");
        return false;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot open " + path + ": " + errnoText());
        return false;
    }
    struct stat info {};
    // Asked of the open descriptor, not the path, so the answer is about the very file that is
    // read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        setError(error, path + " is not a regular file");
        ::close(fd);
        return false;
    }
    std::vector<uint8_t> data;
    // The size is only a hint for the reservation; reading goes on to the end of the file even if
    // it has grown since.
    data.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            setError(error, "cannot read " + path + ": " + errnoText());
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        data.insert(data.end(), buffer, buffer + got);
    }
    ::close(fd);
    out.swap(data);
    return true;
}

// A file that cannot be read and an empty file both give "". Use getDataFromFile() where the
// difference matters.
std::string FileSystem::getStringFromFile(const std::string& filename) const {
    std::vector<uint8_t> data;
    if (!getDataFromFile(filename, data)) return {};
    return std::string(data.begin(), data.end());
}

// Unlike getDataFromFile(), takes the path as given and accepts pipes and devices, whose length is
// unknown beforehand; hence the limit on bytes.
bool FileSystem::readStream(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
    text.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read '" + path + "': " + errnoText();
        return false;
    }
    struct stat info {};
    // A directory can be opened for reading but not read, so it is caught here with a clearer
    // message.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = "'" + path + "' is a directory";
        return false;
    }
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read '" + path + "': " + errnoText();
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        // Tested before appending, so text never exceeds the limit. With maxBytes 100000, a read
        // of 65536 followed by one of 34464 just fits; one byte more is refused.
        if (text.size() + static_cast<size_t>(got) > maxBytes) {
            error = "'" + path + "' holds more than " + std::to_string(maxBytes) + " bytes";
            ::close(fd);
            text.clear();
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

// Readers see the old file or the complete new one, since the rename swaps them in one step. The
// data is flushed before the rename, or a crash could leave the new name on unfinished contents.
// False from the last step means the new file is in place but may not survive a crash.
bool FileSystem::writeFileAtomic(const std::string& path, const void* data, size_t size, std::string* error) {
    if (path.empty()) {
        setError(error, "empty file name");
        return false;
    }
    std::string temporary;
    int fd = createTemporaryFile(path, temporary, error);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data, size) && syncFile(fd);
    // Built before close and unlink, which may change errno.
    std::string failure = ok ? std::string() : "cannot write " + temporary + ": " + errnoText();
    // A close can report a late write error, so it counts as failure; an earlier failure keeps its
    // own message.
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = "cannot close " + temporary + ": " + errnoText();
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = "cannot rename " + temporary + " to " + path + ": " + errnoText();
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        setError(error, failure);
        return false;
    }
    // The rename itself must be durable: until the directory is on disk the old file may come back.
    return syncDirectory(directoryOf(path), error);
}

// Returns an open descriptor that the caller must close, and a path it must rename or unlink. The
// file is created in the target's directory, because a rename cannot cross file systems.
int FileSystem::createTemporaryFile(const std::string& target, std::string& temporaryPath, std::string* error) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 rng{std::random_device{}()};
    // sizeof counts the closing zero: 63 for 62 letters and digits, so the last index is 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + kTemporaryMark;
        for (size_t i = 0; i < kTemporaryLetters; ++i)
            name += kLetters[pick(rng)];
        // O_EXCL makes creation fail on an existing name, so two writers cannot share a temporary
        // file.
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            temporaryPath = name;
            return fd;
        }
        // Only a taken name is worth another try; a missing directory or a full disk would fail
        // the same way each time.
        if (errno != EEXIST) {
            setError(error, "cannot create " + name + ": " + errnoText());
            return -1;
        }
    }
    setError(error, "cannot create a temporary file beside " + target + ": every name tried is taken");
    return -1;
}

// Replaces an existing `to`, unlike renameNoReplace().
bool FileSystem::renameFile(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        setError(error, "cannot rename " + from + " to " + to + ": " + errnoText());
        return false;
    }
    return syncDirectory(directoryOf(to), error);
}

// With flushing switched off this reports success without touching the descriptor.
bool FileSystem::syncFile(int fd) { return !g_flushToDisk || ::fsync(fd) == 0; }

void FileSystem::setFlushToDisk(bool flush) { g_flushToDisk = flush; }

bool FileSystem::isFlushToDisk() { return g_flushToDisk; }

bool FileSystem::syncDirectory(const std::string& directory, std::string* error) {
    if (!g_flushToDisk) return true;
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot open the directory " + directory + " to flush it: " + errnoText());
        return false;
    }
    // Some file systems cannot flush a directory at all (EINVAL); there is nothing more to do on those.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    std::string failure = ok ? std::string() : "cannot flush the directory " + directory + ": " + errnoText();
    ::close(fd);
    if (!ok) setError(error, failure);
    return ok;
}

// Moves the file to a dated name beside it, then its companions, which are suffixes added to the
// path. The main file's move settles the name, and the companions take the same one so that the
// set still belongs together.
bool FileSystem::moveAside(const std::string& path, const std::vector<std::string>& companions, std::string& movedTo,
                           std::string* error) {
    std::string base = path + ".damaged-" + localStamp();
    for (int number = 1; number < 1000; ++number) {
        // The first try has no number; if that name is taken, the next ends in "-2", and so on up
        // to "-999".
        std::string candidate = number == 1 ? base : base + "-" + std::to_string(number);
        if (!renameNoReplace(path, candidate)) {
            if (errno == EEXIST) continue;
            setError(error, "cannot move " + path + " aside to " + candidate + ": " + errnoText());
            return false;
        }
        // Set before the companions move, so the caller learns where the main file went even if
        // one of them fails.
        movedTo = candidate;
        for (const std::string& suffix : companions) {
            struct stat info {};
            // Companions are optional; one that is not there is skipped.
            if (::lstat((path + suffix).c_str(), &info) != 0) continue;
            if (!renameNoReplace(path + suffix, candidate + suffix)) {
                setError(error,
                         "cannot move " + path + suffix + " aside to " + candidate + suffix + ": " + errnoText());
                return false;
            }
        }
        return syncDirectory(directoryOf(path), error);
    }
    setError(error, "cannot move " + path + " aside: too many damaged copies beside it");
    return false;
}

// Tells whether a bare file name is a leftover of writing one of the owned files. For owned
// "save.db", "save.db.tmp-a1B2c3-journal" first loses "-journal"; the tail ".tmp-a1B2c3" then has
// 5 + 6 characters and matches. "save.db.tmp-notes1" does not, as its tail is too long.
bool FileSystem::isInterruptedWriteName(const std::string& name, const std::vector<std::string>& owned) {
    std::string stem = name;
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        if (endsWith(stem, companion)) {
            stem.resize(stem.size() - std::strlen(companion));
            break;
        }
    }
    for (const std::string& file : owned) {
        // An empty owned name would be a prefix of everything and could mark unrelated files for
        // removal.
        if (file.empty() || stem.size() <= file.size() || stem.compare(0, file.size(), file) != 0) continue;
        const std::string tail = stem.substr(file.size());
        // Ours: FILE.tmp-XXXXXX (six letters or digits).
        if (tail.size() == std::strlen(kTemporaryMark) + kTemporaryLetters && tail.rfind(kTemporaryMark, 0) == 0) {
            bool letters = true;
            for (size_t i = std::strlen(kTemporaryMark); i < tail.size(); ++i)
                letters = letters && isLetterOrDigit(tail[i]);
            if (letters) return true;
        }
        // Earlier versions: FILE.tmp and FILE.tmp<digits>.
        if (tail.rfind(".tmp", 0) == 0 && tail.find_first_not_of("0123456789", 4) == std::string::npos) return true;
    }
    return false;
}

std::vector<std::string> FileSystem::removeInterruptedWrites(const std::string& directory,
                                                             const std::vector<std::string>& owned) {
    std::vector<std::string> removed;
    std::error_code failure;
    // A directory that cannot be opened gives no entries, so the result is an empty list, not an
    // error.
    for (const auto& entry : std::filesystem::directory_iterator(directory, failure)) {
        std::string name = entry.path().filename().string();
        // The name must match an owned file and the entry must be a regular file, so directories
        // with such names stay.
        if (!isInterruptedWriteName(name, owned) || !entry.is_regular_file(failure)) continue;
        if (::unlink(entry.path().c_str()) == 0) removed.push_back(name);
    }
    if (!removed.empty()) syncDirectory(directory);
    return removed;
}

// Goes through memory, so the whole source must fit there. The source is looked up under the
// resource root when relative; the destination is not.
bool FileSystem::copyFile(const std::string& source, const std::string& destination, std::string* error) {
    std::vector<uint8_t> data;
    std::string readError;
    if (!getDataFromFile(source, data, &readError)) {
        setError(error, readError);
        return false;
    }
    return writeFileAtomic(destination, data.data(), data.size(), error);
}

bool FileSystem::removeFile(const std::string& path, std::string* error) {
    // A file that is already gone counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        setError(error, "cannot remove " + path + ": " + errnoText());
        return false;
    }
    return true;
}

bool FileSystem::createDirectories(const std::string& path, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    // Directories that exist already are no error. The second test makes sure the path really ends
    // in a directory, and then the message has no system reason to add.
    if (code || !std::filesystem::is_directory(path)) {
        setError(error, "cannot create directory " + path + (code ? ": " + code.message() : std::string()));
        return false;
    }
    return true;
}

} // namespace engine
