#pragma once

#include <string>

namespace engine {

// One process at a time in a directory: an exclusive lock on a file in it, held from acquire() until the object
// goes (or the process ends, however it ends: the system drops the lock with the process). The lock file holds
// the holder's process id, so that a second process can say who holds it; the file itself stays.
class DirectoryLock {
public:
    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Takes the lock on `lockFile` (created when missing) without waiting. False with a message when another
    // process holds it (naming its process id when known) or the file cannot be opened.
    bool acquire(const std::string& lockFile, std::string* error = nullptr);
    void release();
    bool isHeld() const { return m_fd >= 0; }
    // After a failed acquire(): whether another process holds the lock (else the file could not be opened).
    bool isHeldElsewhere() const { return m_heldElsewhere; }

private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
};

} // namespace engine
