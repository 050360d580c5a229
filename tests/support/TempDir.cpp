/*
 * Makes each directory with mkdtemp, which replaces the six X's in the string itself, under
 * OSTROVEL_TEST_TMP or, when that is unset or empty, the system's temporary directory.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
    const char* base = std::getenv("OSTROVEL_TEST_TMP");
    std::string root = base && *base ? base : (std::filesystem::temp_directory_path() / "ostrovel-tests").string();
    std::filesystem::create_directories(root);
    std::string pattern = root + "/tXXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed under " + root);
    m_path = pattern + "/";
}

TempDir::~TempDir() {
    // The error_code overload reports failures without throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace testing_support
