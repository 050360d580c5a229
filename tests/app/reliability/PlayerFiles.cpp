#include "PlayerFiles.h"

#include "engine/files/FileSystem.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace reliability {
namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

PlayerFiles PlayerFiles::of(const std::string& directory) {
    PlayerFiles files;
    std::error_code failure;
    for (const auto& entry : fs::recursive_directory_iterator(directory, failure)) {
        if (!entry.is_regular_file() || entry.path().filename() == "ostrovel.lock") continue;
        files.m_files[fs::relative(entry.path(), directory).string()] = slurp(entry.path());
    }
    return files;
}

std::string PlayerFiles::whatIsLost(const std::string& directory) const {
    std::string lost;
    for (const auto& [name, bytes] : m_files) {
        fs::path where = fs::path(directory) / name;
        if (fs::is_regular_file(where) && slurp(where) == bytes) continue;
        bool movedAside = false;
        std::error_code failure;
        for (const auto& entry : fs::directory_iterator(where.parent_path(), failure)) {
            std::string other = entry.path().filename().string();
            if (other.rfind(where.filename().string() + ".damaged-", 0) == 0 && slurp(entry.path()) == bytes)
                movedAside = true;
        }
        if (movedAside) continue;
        lost += (lost.empty() ? "" : ", ") + name +
                (fs::exists(where) ? " (changed)" : " (gone and not moved aside with its bytes)");
    }
    return lost;
}

std::string PlayerFiles::leftovers(const std::string& directory) {
    std::string found;
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(directory, failure)) {
        std::string name = entry.path().filename().string();
        if (engine::FileSystem::isInterruptedWriteName(name) || name == "KelvarinDB2.db")
            found += (found.empty() ? "" : ", ") + name;
    }
    return found;
}

} // namespace reliability
