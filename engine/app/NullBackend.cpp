/*
 * Answers each screenshot request with false and a message naming the path.
 */
#include "NullBackend.h"

namespace engine {

bool NullBackend::saveScreenshot(const std::string& path, std::string& error) {
    error = "the null backend draws nothing, so it cannot take a screenshot (" + path + ")";
    return false;
}

} // namespace engine
