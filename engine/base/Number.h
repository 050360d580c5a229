#pragma once

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace engine {

// How much of a text has to be the number.
enum class NumberSpan {
    WHOLE,  // the whole text: "12abc" and "" are no number
    PREFIX, // the longest number at the start counts and what follows is ignored: "12abc" is 12
};

// How parseNumber reads a text. Whatever the rules, numbers are decimal, '.' is the decimal point whatever the
// process locale says, and an infinity or a NaN is no number.
template <class T> struct NumberRules {
    NumberSpan span = NumberSpan::WHOLE;
    // As the C library reads: blanks (spaces, tabs, line ends) may lead and one '+' may stand before the digits;
    // with WHOLE, blanks may also follow.
    bool blanks = false;
    T min = std::numeric_limits<T>::lowest();
    T max = std::numeric_limits<T>::max();
    // A number beyond min or max (or beyond what T holds) is held at the limit instead of being refused.
    bool clamp = false;
};

namespace number_detail {

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Where a number that T cannot hold lies: +1 above, -1 below, 0 a real too close to 0 (which reads as 0).
template <class T> int outside(const char* first, const char* last) {
    if constexpr (std::is_floating_point_v<T>) {
        for (const char* c = first; c + 1 < last; ++c)
            if ((*c == 'e' || *c == 'E') && c[1] == '-') return 0;
    }
    return *first == '-' ? -1 : 1;
}

} // namespace number_detail

// The number that `text` holds under `rules`, or none. The C library's atoi is
// parseNumber<int>(text, {.span = NumberSpan::PREFIX, .blanks = true, .clamp = true}).value_or(0), without its
// undefined overflow.
template <class T> std::optional<T> parseNumber(std::string_view text, const NumberRules<T>& rules = {}) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "a number type");
    const char* first = text.data();
    const char* last = first + text.size();
    if (rules.blanks) {
        while (first < last && number_detail::isBlank(*first))
            ++first;
        if (first + 1 < last && *first == '+' && first[1] != '-' && first[1] != '+') ++first;
    }
    T value{};
    std::from_chars_result read;
    if constexpr (std::is_floating_point_v<T>)
        read = std::from_chars(first, last, value, std::chars_format::general);
    else
        read = std::from_chars(first, last, value, 10);
    if (read.ptr == first) return std::nullopt; // no number at all
    int side = 0;                               // where the number lies against [min, max]
    if (read.ec == std::errc::result_out_of_range) {
        side = number_detail::outside<T>(first, read.ptr);
        if (side == 0) value = T{};
    } else if (read.ec != std::errc()) {
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    if (rules.span == NumberSpan::WHOLE) {
        const char* after = read.ptr;
        while (rules.blanks && after < last && number_detail::isBlank(*after))
            ++after;
        if (after != last) return std::nullopt;
    }
    if (side == 0) side = value > rules.max ? 1 : value < rules.min ? -1 : 0;
    if (side == 0) return value;
    if (!rules.clamp) return std::nullopt;
    return side > 0 ? rules.max : rules.min;
}

} // namespace engine
