// A small tagged value with the conversion rules the module's code relies on.
// Numbers, dates and Booleans live inline; text, objects and arrays are shared
// and immutable, so copying a Variant never allocates (a text no other value shares
// may take another text in its storage: refillText).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Object;
using ObjectRef = std::shared_ptr<Object>;
class Variant;
using VariantArray = std::vector<Variant>;

// Type codes as the automation runtime numbers them (a Boolean field reads 11).
enum class VarType : std::uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,  // 16-bit
    Long = 3,     // 32-bit
    Double = 5,
    Currency = 6,  // fixed point, 4 decimals
    Date = 7,      // OLE date serial: days since 1899-12-30, time as fraction
    String = 8,    // UTF-8 text
    Object = 9,
    Error = 10,
    Boolean = 11,
    Array = 8204,  // array of Variant (0x2000 | 12)
};

class Variant {
public:
    Variant() noexcept = default;      // Empty
    Variant(bool b) noexcept;          // Boolean
    Variant(std::int16_t i) noexcept;  // Integer
    Variant(std::int32_t l) noexcept;  // Long
    Variant(double d) noexcept;        // Double
    Variant(const char* s);            // String
    Variant(std::string s);            // String
    Variant(std::string_view s);       // String
    Variant(ObjectRef o) noexcept;     // Object (a null reference is Nothing)
    Variant(VariantArray a);           // Array
    // Avoid accidental narrowing of other integer widths.
    Variant(long long v) = delete;
    Variant(unsigned v) = delete;

    static Variant null() noexcept;
    static Variant empty() noexcept { return {}; }
    static Variant date(double serial) noexcept;
    static Variant currency(double amount) noexcept;   // rounds to 4 decimals
    static Variant error(std::int32_t code) noexcept;  // a value of type Error (e.g. a missing optional argument)
    static Variant nothing() noexcept { return Variant(ObjectRef{}); }

    VarType type() const noexcept { return type_; }
    bool isEmpty() const noexcept { return type_ == VarType::Empty; }
    bool isNull() const noexcept { return type_ == VarType::Null; }
    bool isString() const noexcept { return type_ == VarType::String; }
    bool isObject() const noexcept { return type_ == VarType::Object; }
    bool isArray() const noexcept { return type_ == VarType::Array; }
    bool isNumber() const noexcept;  // Integer, Long, Double, Currency, Boolean
    bool isNothing() const noexcept { return type_ == VarType::Object && !obj(); }
    // True for an Error value such as a missing optional argument.
    bool isMissing() const noexcept { return type_ == VarType::Error; }

    // Raw access; callers check type() first. Conversions live in Convert.h.
    bool boolValue() const noexcept { return u_.b; }
    std::int16_t intValue() const noexcept { return u_.i; }
    std::int32_t longValue() const noexcept { return u_.l; }
    double doubleValue() const noexcept { return u_.d; }
    double dateValue() const noexcept { return u_.d; }
    std::int64_t currencyScaled() const noexcept { return u_.cy; }  // amount * 10000
    std::int32_t errorValue() const noexcept { return u_.l; }
    const std::string& str() const noexcept;     // "" unless String
    ObjectRef obj() const noexcept;              // empty unless Object
    const VariantArray& array() const noexcept;  // empty unless Array

    // Conversions with the runtime's rules (see Convert.h for the free functions).
    std::string toString() const;  // CStr, but Null and Empty give ""
    double toDouble() const;       // CDbl, but Null and Empty give 0
    std::int32_t toLong() const;   // CLng, but Null and Empty give 0
    bool toBool() const;           // CBool, but Null and Empty give false

    // Strict equality of type and value (for tests and keys), not the language's "=".
    bool same(const Variant& other) const noexcept;

    // When this is a text no other value shares, puts `s` in its place, in the same storage,
    // and returns true; otherwise returns false and leaves the value as it was. For a buffer of
    // values filled again and again (the data layer's rows), spared an allocation per text.
    [[gnu::always_inline]] bool refillText(std::string_view s) {
        if (type_ != VarType::String || heap_.use_count() != 1) return false;
        // Made as a non-const string (see the constructors), so it may change while unshared.
        std::string& text = *static_cast<std::string*>(const_cast<void*>(heap_.get()));
        const std::size_t had = text.size();
        if (s.size() <= had) {  // mostly a text of about the same length: copied over, no call
            if (!s.empty()) std::char_traits<char>::copy(text.data(), s.data(), s.size());
            text.resize(s.size());
        } else {
            if (had != 0) std::char_traits<char>::copy(text.data(), s.data(), had);
            text.append(s.data() + had, s.size() - had);
        }
        return true;
    }
    // A whole number, number or flag put in place of the value held: what assigning Variant(x)
    // does, without a value made, moved and dropped (a row's cell written again and again).
    void setLong(std::int32_t l) noexcept {
        setScalar(VarType::Long);
        u_.l = l;
    }
    void setDouble(double d) noexcept {
        setScalar(VarType::Double);
        u_.d = d;
    }
    void setBool(bool b) noexcept {
        setScalar(VarType::Boolean);
        u_.b = b;
    }
    // The bytes a text's storage holds; 0 for any other value.
    std::size_t textCapacity() const noexcept {
        return type_ == VarType::String ? static_cast<const std::string*>(heap_.get())->capacity() : 0;
    }

private:
    void setScalar(VarType t) noexcept {
        heap_.reset();
        type_ = t;
        u_ = {};
    }
    VarType type_ = VarType::Empty;
    union {
        bool b;
        std::int16_t i;
        std::int32_t l;
        double d;
        std::int64_t cy;
    } u_{};
    std::shared_ptr<const void> heap_;  // String, Object or Array, by type_
};

// Readable names for diagnostics: "Empty", "Null", "Long", ...
const char* typeName(VarType t) noexcept;
// The language's TypeName(): "Empty", "Null", "Integer", "String", the class name of an object, "Nothing"...
std::string TypeName(const Variant& v);
int VarTypeCode(const Variant& v) noexcept;

}  // namespace rt
