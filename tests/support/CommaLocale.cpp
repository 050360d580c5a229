/*
 * Installed German and French locales are tried first; failing those, de_DE.UTF-8 is compiled
 * under the scratch path, which must end in a slash, and LOCPATH is set before setlocale searches
 * again.
 */
#include "CommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace testing_support {

bool useCommaLocale(const std::string& scratch) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name)) return true;
    std::string localeDir = scratch + "locale";
    std::filesystem::create_directories(localeDir);
    std::string command = "localedef -i de_DE -f UTF-8 " + localeDir + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    setenv("LOCPATH", localeDir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

} // namespace testing_support
