#pragma once

#include <optional>
#include <string>

namespace engine {

// The player's language as the game distinguishes it: Chinese, or English for every other language.
enum class LanguageType { ENGLISH = 0, CHINESE = 1 };

class Language {
public:
    // The override when one is set (the --lang flag), else the system's: the first of LC_ALL, LC_MESSAGES,
    // LANG and LANGUAGE that is set decides; a value starting with "zh" means Chinese.
    static LanguageType current();
    static void setOverride(std::optional<LanguageType> language);
    // "en" or "zh" (the --lang values); nothing for any other text.
    static std::optional<LanguageType> parse(const std::string& code);
    // The system's language from the environment, ignoring the override.
    static LanguageType fromEnvironment();
};

} // namespace engine
