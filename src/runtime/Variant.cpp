/*
 * Builds, reads, compares and names the tagged values. type_ decides which part holds the value: a
 * member of u_ for the inline kinds, or heap_, a shared pointer to const void whose real type is
 * known from the tag alone. So the accessors for text, objects and arrays test type_ before they
 * cast, and a constructor must set the tag that matches what it stores.
 */
#include "runtime/Variant.h"

#include <cmath>

#include "runtime/Convert.h"
#include "runtime/Object.h"

namespace rt {

namespace {
// str() and array() return references to these when the type does not match, so a caller never
// gets a reference to a temporary.
const std::string kEmptyString;
const VariantArray kEmptyArray;
}  // namespace

Variant::Variant(bool b) noexcept : type_(VarType::Boolean) { u_.b = b; }
Variant::Variant(std::int16_t i) noexcept : type_(VarType::Integer) { u_.i = i; }
Variant::Variant(std::int32_t l) noexcept : type_(VarType::Long) { u_.l = l; }
Variant::Variant(double d) noexcept : type_(VarType::Double) { u_.d = d; }
// A null pointer becomes an empty String, not Empty or Null.
Variant::Variant(const char* s) : Variant(std::string_view(s ? s : "")) {}
// Texts are made as non-const strings: refillText changes one that no other value shares.
Variant::Variant(std::string s) : type_(VarType::String), heap_(std::make_shared<std::string>(std::move(s))) {}
Variant::Variant(std::string_view s) : type_(VarType::String), heap_(std::make_shared<std::string>(s)) {}
Variant::Variant(ObjectRef o) noexcept : type_(VarType::Object), heap_(std::move(o)) {}
Variant::Variant(VariantArray a) : type_(VarType::Array), heap_(std::make_shared<const VariantArray>(std::move(a))) {}

Variant Variant::null() noexcept {
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

Variant Variant::date(double serial) noexcept {
    Variant v;
    v.type_ = VarType::Date;
    v.u_.d = serial;
    return v;
}

Variant Variant::currency(double amount) noexcept {
    Variant v;
    v.type_ = VarType::Currency;
    // Scaled to ten-thousandths: 1.5 is held as 15000. llround goes to the nearest unit, halves
    // away from zero, where a plain cast would lose a unit whenever the product falls just short
    // of a whole number.
    v.u_.cy = static_cast<std::int64_t>(std::llround(amount * 10000.0));
    return v;
}

Variant Variant::error(std::int32_t code) noexcept {
    Variant v;
    v.type_ = VarType::Error;
    v.u_.l = code;
    return v;
}

// Boolean counts as a number here; Date does not, although it is held as a double.
bool Variant::isNumber() const noexcept {
    switch (type_) {
        case VarType::Integer:
        case VarType::Long:
        case VarType::Double:
        case VarType::Currency:
        case VarType::Boolean:
            return true;
        default:
            return false;
    }
}

const std::string& Variant::str() const noexcept {
    if (type_ != VarType::String) return kEmptyString;
    return *static_cast<const std::string*>(heap_.get());
}

ObjectRef Variant::obj() const noexcept {
    if (type_ != VarType::Object || !heap_) return {};
    // Stored from a shared_ptr<Object>, so the pointer is the Object subobject.
    return std::const_pointer_cast<Object>(std::static_pointer_cast<const Object>(heap_));
}

const VariantArray& Variant::array() const noexcept {
    if (type_ != VarType::Array) return kEmptyArray;
    return *static_cast<const VariantArray*>(heap_.get());
}

// Null and Empty are answered before CStr is reached; the three conversions below do the same with
// 0, 0 and false.
std::string Variant::toString() const {
    if (type_ == VarType::Null || type_ == VarType::Empty) return {};
    return CStr(*this);
}

double Variant::toDouble() const {
    if (type_ == VarType::Null || type_ == VarType::Empty) return 0.0;
    return CDbl(*this);
}

std::int32_t Variant::toLong() const {
    if (type_ == VarType::Null || type_ == VarType::Empty) return 0;
    return CLng(*this);
}

bool Variant::toBool() const {
    if (type_ == VarType::Null || type_ == VarType::Empty) return false;
    return CBool(*this);
}

// No conversion takes place: Integer 1 and Long 1 differ. Once the tags match, both sides hold the
// same member of u_, so comparing that member is valid.
bool Variant::same(const Variant& o) const noexcept {
    if (type_ != o.type_) return false;
    switch (type_) {
        case VarType::Empty:
        case VarType::Null:
            return true;
        case VarType::Boolean:
            return u_.b == o.u_.b;
        case VarType::Integer:
            return u_.i == o.u_.i;
        case VarType::Long:
        case VarType::Error:
            return u_.l == o.u_.l;
        case VarType::Double:
        case VarType::Date:
            // By the rules of floating point, a NaN is not the same even as itself.
            return u_.d == o.u_.d;
        case VarType::Currency:
            return u_.cy == o.u_.cy;
        case VarType::String:
            return str() == o.str();
        case VarType::Object:
            // Identity, not content: two references to one object match, and so do two Nothings.
            return heap_ == o.heap_;
        case VarType::Array: {
            const auto& a = array();
            const auto& b = o.array();
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!a[i].same(b[i])) return false;
            return true;
        }
    }
    return false;
}

const char* typeName(VarType t) noexcept {
    switch (t) {
        case VarType::Empty:
            return "Empty";
        case VarType::Null:
            return "Null";
        case VarType::Integer:
            return "Integer";
        case VarType::Long:
            return "Long";
        case VarType::Double:
            return "Double";
        case VarType::Currency:
            return "Currency";
        case VarType::Date:
            return "Date";
        case VarType::String:
            return "String";
        case VarType::Object:
            return "Object";
        case VarType::Error:
            return "Error";
        case VarType::Boolean:
            return "Boolean";
        case VarType::Array:
            return "Variant()";
    }
    return "Unknown";
}

std::string TypeName(const Variant& v) {
    // An object needs more than its tag: the class name comes from the object itself, and a null
    // reference reads "Nothing".
    if (v.type() == VarType::Object) {
        auto o = v.obj();
        return o ? o->className() : std::string("Nothing");
    }
    return typeName(v.type());
}

// The enum values are the codes themselves, so a Boolean gives 11 and an array 8204.
int VarTypeCode(const Variant& v) noexcept { return static_cast<int>(v.type()); }

}  // namespace rt
