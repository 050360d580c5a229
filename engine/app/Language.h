#pragma once

#include "engine/app/Application.h"

#include <optional>
#include <string>

namespace engine {

// The system language query behind Application::setCurrentLanguage: Chinese, or English for any other language.
class SystemLanguage {
public:
    // The language of the desktop session: the first of LC_ALL, LC_MESSAGES, LANG and LANGUAGE that is set
    // decides; a value starting with "zh" means Chinese.
    static Language query();
    // "en" or "zh" (the --lang values); nothing for any other text.
    static std::optional<Language> parseFlag(const std::string& code);
    // The --lang value when it is one of those, else the system's language.
    static Language resolve(const std::string& flagValue);
};

} // namespace engine
