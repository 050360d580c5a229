#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The two roots the game reads and writes: the packaged resource root (the application's assets, read-only)
// and the writable directory (the player's files). Relative names resolve against the resource root.
// Every operation reports failure with a message in `error` when one is given; none throws.
class FileSystem {
public:
    static FileSystem& getInstance();

    // Both roots are stored absolute (a relative path counts from the working directory) with a trailing '/'.
    // The writable directory is created when set.
    void setResourceRoot(const std::string& path);
    const std::string& getResourceRoot() const { return m_resourceRoot; }
    bool setWritablePath(const std::string& path, std::string* error = nullptr);
    // The writable directory, ending with '/'. Empty until set.
    const std::string& getWritablePath() const { return m_writablePath; }
    // Forgets both roots (the services' teardown).
    void reset() {
        m_resourceRoot.clear();
        m_writablePath.clear();
    }

    // An absolute name stays as it is; a relative one is placed under the resource root.
    std::string fullPathForFilename(const std::string& filename) const;
    // Whether a regular file exists; a relative name is looked up among the packaged resources.
    bool isFileExist(const std::string& filename) const;
    // Size in bytes, or -1 when the file is missing.
    long long getFileSize(const std::string& filename) const;

    // Reads a whole file. Answers false (and leaves `out` empty) when it cannot be read.
    bool getDataFromFile(const std::string& filename, std::vector<uint8_t>& out, std::string* error = nullptr) const;
    // The whole file as text; empty when it cannot be read.
    std::string getStringFromFile(const std::string& filename) const;
    // Reads a file given by the user whole, as a stream: a regular file, a pipe, a FIFO or a device alike, up to
    // `maxBytes`. False, with what is wrong naming the path, when it cannot be opened or read, is a directory, or
    // holds more (a device of endless bytes).
    static bool readStream(const std::string& path, size_t maxBytes, std::string& text, std::string& error);

    // Writes through a temporary file in the same directory, flushed to disk and renamed over the target, so
    // the target is either the old file or the complete new one, never a part. The directory is flushed after
    // the rename, so that the new name survives a power cut too; a failure of any step is reported.
    bool writeFileAtomic(const std::string& path, const void* data, size_t size, std::string* error = nullptr);
    bool writeStringAtomic(const std::string& path, const std::string& text, std::string* error = nullptr) {
        return writeFileAtomic(path, text.data(), text.size(), error);
    }
    // Copies `source` (resolved like other reads) to `destination` atomically.
    bool copyFile(const std::string& source, const std::string& destination, std::string* error = nullptr);
    bool removeFile(const std::string& path, std::string* error = nullptr);
    bool createDirectories(const std::string& path, std::string* error = nullptr);

    // A new, empty temporary file beside `target` for a write that ends with a rename: its name is the target's
    // followed by ".tmp-" and six random letters or digits, created exclusively (never an existing file, so two
    // writers never share one), mode 0644. Answers the open descriptor (the caller closes it) or -1.
    int createTemporaryFile(const std::string& target, std::string& temporaryPath, std::string* error = nullptr);
    // Renames `from` to `to` (replacing it) and flushes the directory, both checked.
    bool renameFile(const std::string& from, const std::string& to, std::string* error = nullptr);
    // Flushes a directory's entries (new names, renames, removals) to disk.
    bool syncDirectory(const std::string& directory, std::string* error = nullptr);
    // Flushes an open file's bytes to disk; false (errno set) when that fails.
    static bool syncFile(int fd);

    // Whether writes are flushed to disk (on by default, and always in the game). A tool that writes only files
    // nobody keeps (battle_sim in a scratch directory it removes) turns it off for the run: the writes, renames
    // and the database's commits stay whole and in order for the process, but are not waited for on the disk.
    static void setFlushToDisk(bool flush);
    static bool isFlushToDisk();

    // Keeps a damaged file for inspection instead of deleting or overwriting it: renames it, in its directory, to
    // its name followed by ".damaged-YYYYMMDD-HHMMSS" (local time; "-2", "-3", ... when that name is taken, never
    // replacing a file). `companions` are suffixes of files that belong to it (a database's "-journal") and move
    // with it under the new name plus the same suffix. Answers the new path in `movedTo`.
    bool moveAside(const std::string& path, const std::vector<std::string>& companions, std::string& movedTo,
                   std::string* error = nullptr);
    // Removes what interrupted writes of the files named `owned` left in `directory`: their temporary files of
    // createTemporaryFile (and the "-journal", "-wal" and "-shm" files a database opened under such a name
    // leaves), and their ".tmp" or ".tmp<digits>" files of earlier versions. Nothing else is touched, however it
    // is named: the directory may be the player's own, with files of theirs. Answers the names removed. Run it
    // only while no other writer uses the directory (the program holds the data directory's lock).
    std::vector<std::string> removeInterruptedWrites(const std::string& directory,
                                                     const std::vector<std::string>& owned);
    // Whether a file name is one that removeInterruptedWrites removes for these files.
    static bool isInterruptedWriteName(const std::string& name, const std::vector<std::string>& owned);

private:
    FileSystem() = default;
    std::string m_resourceRoot;
    std::string m_writablePath;
};

} // namespace engine
