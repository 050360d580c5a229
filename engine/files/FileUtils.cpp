/*
 * Reads files whole and replaces them whole through POSIX calls, with two root directories kept by
 * one shared instance. Reads and existence checks pass their name through fullPathForFilename(),
 * so a relative name falls under the resource root; writes, removals and directory creation take
 * the path as given, so a relative one counts from the working directory. A write fills a
 * temporary file and then renames it over the target.
 */
#include "FileUtils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// An empty path stays empty instead of turning into "/", the root of the file system; "data"
// becomes "data/" and "data/" is unchanged.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string errnoText() { return std::strerror(errno); }

// write() may take fewer bytes than asked, so the loop moves on by what was taken: of 10 bytes
// with 4 written, the next call gets the remaining 6. With size 0 `data` is not touched and may be
// null.
bool writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            // A zero return brings no error number, so one is set here for the message that
            // writeFileAtomic() builds from errno.
            errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setResourceRoot(const std::string& path) { m_resourceRoot = withSlash(path); }

bool FileUtils::setWritablePath(const std::string& path, std::string* error) {
    std::string full = withSlash(path);
    if (!createDirectories(full, error)) return false;
    m_writablePath = full;
    return true;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    // With the root "/res/", "a/b.png" gives "/res/a/b.png" and "/tmp/x" stays. An empty name
    // stays empty and does not turn into the root itself.
    if (filename.empty() || filename.front() == '/') return filename;
    return m_resourceRoot + filename;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    if (filename.empty()) return false;
    struct stat info {};
    return ::stat(fullPathForFilename(filename).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat info {};
    return ::stat(fullPathForFilename(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

long long FileUtils::getFileSize(const std::string& filename) const {
    struct stat info {};
    if (::stat(fullPathForFilename(filename).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<long long>(info.st_size);
}

bool FileUtils::getDataFromFile(const std::string& filename, std::vector<uint8_t>& out, std::string* error) const {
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
    // Asking the open descriptor, not the path, ties the check to the very file that is read. A
    // directory can be opened read-only, so it is turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        setError(error, path + " is not a regular file");
        ::close(fd);
        return false;
    }
    std::vector<uint8_t> data;
    // The size only saves reallocations; the loop reads until read() answers 0, so a file that
    // grew meanwhile is taken to its end.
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

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<uint8_t> data;
    if (!getDataFromFile(filename, data)) return {};
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeFileAtomic(const std::string& path, const void* data, size_t size, std::string* error) {
    if (path.empty()) {
        setError(error, "empty file name");
        return false;
    }
    std::filesystem::path target(path);
    std::string directory = target.has_parent_path() ? target.parent_path().string() : ".";
    static thread_local std::mt19937 rng{std::random_device{}()};
    // The name extends the target's own, so both lie in one directory and rename() does not have
    // to cross file systems, which it cannot do.
    std::string temporary = path + ".tmp" + std::to_string(rng() % 1000000u);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, "cannot create " + temporary + ": " + errnoText());
        return false;
    }
    // The bytes are flushed before the rename; in the other order a power cut could leave the new
    // name on a file with missing contents.
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    std::string failure = ok ? std::string() : "cannot write " + temporary + ": " + errnoText();
    // A close error counts only when nothing failed before it, so the first cause is the one
    // reported.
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
    // Make the rename itself durable.
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileUtils::copyFile(const std::string& source, const std::string& destination, std::string* error) {
    std::vector<uint8_t> data;
    std::string readError;
    // The source is read completely before the destination is touched, so a failed read leaves the
    // destination as it was.
    if (!getDataFromFile(source, data, &readError)) {
        setError(error, readError);
        return false;
    }
    return writeFileAtomic(destination, data.data(), data.size(), error);
}

bool FileUtils::removeFile(const std::string& path, std::string* error) {
    // A file that is already gone counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        setError(error, "cannot remove " + path + ": " + errnoText());
        return false;
    }
    return true;
}

bool FileUtils::createDirectories(const std::string& path, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    if (code || !std::filesystem::is_directory(path)) {
        setError(error, "cannot create directory " + path + (code ? ": " + code.message() : std::string()));
        return false;
    }
    return true;
}

} // namespace engine
