#pragma once

#include <string>

namespace testing_support {

// Switches LC_ALL to a locale whose decimal separator is a comma, building it with localedef into `scratch`
// when the machine has none installed. Answers false when no such locale can be had. Callers set "C" back.
bool useCommaLocale(const std::string& scratch);

} // namespace testing_support
