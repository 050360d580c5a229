/*
 * Stores one loosely typed value in a variant and converts it on request. Numbers, booleans and
 * text sit in the variant itself, while a vector or map sits in a heap box that the value owns
 * through a raw pointer, so copying, moving and destroying are written by hand. The number
 * conversions meet in asDouble(), except that asInt() reads integers and text itself. Text is
 * parsed by parseNumber, which ignores the process locale.
 */
#include "Value.h"

#include "Number.h"

#include <charconv>
#include <cstring>

namespace engine {

// The boxes let the variant in the header hold pointers, since Value is still incomplete there and
// a map of it could not be a member.
struct Value::VectorBox {
    ValueVector items;
};
struct Value::MapBox {
    ValueMap items;
};

namespace {

// asValueVector() and asValueMap() return references, so they need an empty object that outlives
// the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// As strtod reads a text (blanks, a sign, the longest number at the start; 0 when there is none), in any
// process locale; beyond a double's range it is held at the limit.
double textToDouble(const std::string& text) {
    return parseNumber<double>(text, {.span = NumberSpan::PREFIX, .blanks = true, .clamp = true}).value_or(0.0);
}

// Shortest text that reads back to the same value, with a '.' whatever the process locale.
template <class Real> std::string shortest(Real value) {
    char buffer[64];
    // to_chars writes no terminating zero; the end of the text is result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

Value::Value(ValueVector v) : m_data(new VectorBox{std::move(v)}) {}
Value::Value(ValueMap v) : m_data(new MapBox{std::move(v)}) {}

Value::Value(const Value& other) { copyFrom(other); }

// The source becomes NONE, so that just one of the two values deletes a box.
Value::Value(Value&& other) noexcept : m_data(other.m_data) { other.m_data = std::monostate{}; }

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is finished before the old content goes, so a value can be assigned from an
        // element of its own vector.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        destroy();
        m_data = other.m_data;
        other.m_data = std::monostate{};
    }
    return *this;
}

Value::~Value() { destroy(); }

// The variant does not delete what its pointers refer to. Ending as NONE keeps a later call from
// deleting the box again.
void Value::destroy() {
    if (auto* v = std::get_if<VectorBox*>(&m_data)) delete *v;
    if (auto* m = std::get_if<MapBox*>(&m_data)) delete *m;
    m_data = std::monostate{};
}

// Gives this value its own box, with nested values copied in turn. It overwrites m_data without
// freeing it, so it may run only on a value that holds no box.
void Value::copyFrom(const Value& other) {
    if (auto* v = std::get_if<VectorBox*>(&other.m_data)) {
        m_data = new VectorBox{(*v)->items};
    } else if (auto* m = std::get_if<MapBox*>(&other.m_data)) {
        m_data = new MapBox{(*m)->items};
    } else {
        m_data = other.m_data;
    }
}

Value::Type Value::getType() const {
    // The numbers are positions in the variant's type list in Value.h; a change of order there
    // must be repeated here.
    switch (m_data.index()) {
    case 1:
        return Type::INTEGER;
    case 2:
        return Type::FLOAT;
    case 3:
        return Type::DOUBLE;
    case 4:
        return Type::BOOLEAN;
    case 5:
        return Type::STRING;
    case 6:
        return Type::VECTOR;
    case 7:
        return Type::MAP;
    default:
        return Type::NONE;
    }
}

double Value::asDouble() const {
    switch (getType()) {
    case Type::INTEGER:
        return std::get<int>(m_data);
    case Type::FLOAT:
        return std::get<float>(m_data);
    case Type::DOUBLE:
        return std::get<double>(m_data);
    case Type::BOOLEAN:
        return std::get<bool>(m_data) ? 1.0 : 0.0;
    case Type::STRING:
        return textToDouble(std::get<std::string>(m_data));
    default:
        return 0.0;
    }
}

int Value::asInt() const {
    switch (getType()) {
    case Type::INTEGER:
        return std::get<int>(m_data);
    case Type::STRING: {
        const std::string& text = std::get<std::string>(m_data);
        // Parsed as an integer, not through asDouble(): "1e3" gives 1 here but 1000 there, and
        // "99999999999" is held at 2147483647.
        return parseNumber<int>(text, {.span = NumberSpan::PREFIX, .blanks = true, .clamp = true}).value_or(0);
    }
    default: {
        double value = asDouble();
        // Limits come before the cast, because casting a double beyond int's range is undefined.
        // 3e9 gives 2147483647, and -2.9 is cut to -2.
        if (value >= 2147483647.0) return 2147483647;
        if (value <= -2147483648.0) return -2147483647 - 1;
        return static_cast<int>(value);
    }
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (getType()) {
    case Type::BOOLEAN:
        return std::get<bool>(m_data);
    case Type::STRING: {
        const std::string& text = std::get<std::string>(m_data);
        // Text is not read as a number here, so "0.0" is true.
        return !(text.empty() || text == "0" || text == "false");
    }
    default:
        return asDouble() != 0.0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
    case Type::INTEGER:
        return std::to_string(std::get<int>(m_data));
    case Type::FLOAT:
        // Kept as a float: 0.1f gives "0.1", where widening it to double first would bring out
        // extra digits.
        return shortest(std::get<float>(m_data));
    case Type::DOUBLE:
        return shortest(std::get<double>(m_data));
    case Type::BOOLEAN:
        return std::get<bool>(m_data) ? "true" : "false";
    case Type::STRING:
        return std::get<std::string>(m_data);
    default:
        return {};
    }
}

const ValueVector& Value::asValueVector() const {
    if (auto* v = std::get_if<VectorBox*>(&m_data)) return (*v)->items;
    return kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    if (auto* m = std::get_if<MapBox*>(&m_data)) return (*m)->items;
    return kEmptyMap;
}

bool Value::operator==(const Value& other) const {
    // Types must match before contents count, so integer 1 and double 1.0 differ.
    if (getType() != other.getType()) return false;
    switch (getType()) {
    case Type::NONE:
        return true;
    case Type::VECTOR:
        // Comparing the variants would compare box addresses, so vectors and maps are compared by
        // their items.
        return asValueVector() == other.asValueVector();
    case Type::MAP:
        return asValueMap() == other.asValueMap();
    default:
        return m_data == other.m_data;
    }
}

} // namespace engine
