/*
 * Chooses between Chinese and English, letting a stored override win over the environment.
 */
#include "Language.h"

#include <cstdlib>

namespace engine {
namespace {

std::optional<LanguageType>& overrideSlot() {
    static std::optional<LanguageType> language;
    return language;
}

} // namespace

LanguageType Language::current() {
    return overrideSlot() ? *overrideSlot() : fromEnvironment();
}

void Language::setOverride(std::optional<LanguageType> language) {
    overrideSlot() = language;
}

std::optional<LanguageType> Language::parse(const std::string& code) {
    if (code == "en") return LanguageType::ENGLISH;
    if (code == "zh") return LanguageType::CHINESE;
    return std::nullopt;
}

LanguageType Language::fromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        const char* value = std::getenv(name);
        // Only the start is tested, so "zh_TW" gives Chinese and "C" English. Empty variables are
        // skipped, but the first non-empty one ends the search even when a later one says "zh".
        if (value && *value) return std::string(value).rfind("zh", 0) == 0 ? LanguageType::CHINESE : LanguageType::ENGLISH;
    }
    return LanguageType::ENGLISH;
}

} // namespace engine
