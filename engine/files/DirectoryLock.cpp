/*
 * Holds an exclusive flock on an open descriptor for as long as m_fd is set, and writes the
 * process id into the file for others to report.
 */
#include "DirectoryLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

DirectoryLock::~DirectoryLock() { release(); }

bool DirectoryLock::acquire(const std::string& lockFile, std::string* error) {
    // An earlier lock is dropped first, so after a failure this object holds nothing.
    release();
    m_heldElsewhere = false;
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open the lock file " + lockFile + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved now, because pread and close may change errno.
        int cause = errno;
        m_heldElsewhere = cause == EWOULDBLOCK;
        char holder[32] = {};
        ssize_t got = ::pread(fd, holder, sizeof holder - 1, 0);
        ::close(fd);
        if (error) {
            std::string who = got > 0 ? std::string(" (process ") + std::string(holder, static_cast<size_t>(got)) + ")"
                                      : std::string();
            *error = cause == EWOULDBLOCK ? "another process holds " + lockFile + who
                                          : "cannot lock " + lockFile + ": " + std::strerror(cause);
        }
        return false;
    }
    std::string pid = std::to_string(::getpid());
    // Emptied first, or "123" written over "45678" would read "12378". The id is only information:
    // failing to write it does not fail the lock.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    m_fd = fd;
    return true;
}

void DirectoryLock::release() {
    if (m_fd < 0) return;
    ::close(m_fd); // closing the last descriptor drops the lock
    m_fd = -1;
}

} // namespace engine
