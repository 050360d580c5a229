/*
 * Chooses the game's language: resolve() takes a recognised flag value first and otherwise falls
 * back to the environment through query().
 */
#include "Language.h"

#include <cstdlib>

namespace engine {

Language SystemLanguage::query() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        const char* value = std::getenv(name);
        // rfind from position 0 is a prefix test: zh_CN.UTF-8 gives Chinese, en_US ends the search
        // with English. An empty variable is passed over.
        if (value && *value) return std::string(value).rfind("zh", 0) == 0 ? Language::CHINESE : Language::ENGLISH;
    }
    return Language::ENGLISH;
}

std::optional<Language> SystemLanguage::parseFlag(const std::string& code) {
    if (code == "en") return Language::ENGLISH;
    if (code == "zh") return Language::CHINESE;
    return std::nullopt;
}

Language SystemLanguage::resolve(const std::string& flagValue) {
    std::optional<Language> chosen = parseFlag(flagValue);
    return chosen ? *chosen : query();
}

} // namespace engine
