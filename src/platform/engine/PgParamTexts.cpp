#include "platform/engine/PgParamTexts.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/engine/SqlValue.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace engine {

bool PgParamTexts::write(char* out, const rt::Variant& v, std::string& longer) {
    char* end = out;
    switch (v.type()) {
        case rt::VarType::Boolean:
            if (v.boolValue()) *end++ = '-';
            *end++ = v.boolValue() ? '1' : '0';
            break;
        case rt::VarType::Integer:
            end = std::to_chars(out, out + kRoom, v.intValue()).ptr;
            break;
        case rt::VarType::Long:
            end = std::to_chars(out, out + kRoom, v.longValue()).ptr;
            break;
        case rt::VarType::Double:
        case rt::VarType::Currency: {
            static_assert(kRoom > rt::kNumberTextSize);
            const double d = v.toDouble();
            if (const std::size_t length = rt::numberToChars(d, out)) {
                end = out + length;
                break;
            }
            longer = sql::numberText(d);
            break;
        }
        case rt::VarType::Date: {
            // "yyyy-mm-dd hh:nn:ss" digit by digit, as isoDateTime writes the years 0 to 9999.
            const rt::DateParts p = rt::splitDate(v.dateValue());
            if (p.year < 0 || p.year > 9999) {
                longer = rt::isoDateTime(v.dateValue());
                break;
            }
            auto two = [&end](int n, char after) {
                *end++ = static_cast<char>('0' + n / 10);
                *end++ = static_cast<char>('0' + n % 10);
                if (after) *end++ = after;
            };
            two(p.year / 100, 0);
            two(p.year % 100, '-');
            two(p.month, '-');
            two(p.day, ' ');
            two(p.hour, ':');
            two(p.minute, ':');
            two(p.second, 0);
            break;
        }
        default:
            rt::raise(rt::err::TypeMismatch);
    }
    if (end == out) {  // written as a text of its own: copied in when it fits
        if (longer.size() >= kRoom) return false;
        end = std::copy(longer.begin(), longer.end(), out);
    }
    *end = '\0';
    return true;
}

const char* PgParamTexts::longerText(char* room, const rt::Variant& v) {
    std::string longer;
    if (write(room, v, longer)) return room;
    longer_.push_back(std::move(longer));
    return longer_.back().c_str();
}

const rt::Variant* const* PgParamTexts::refs(ParamValues params) {
    refs_.resize(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) refs_[i] = &params[i];
    return refs_.data();
}

const char* const* PgParamTexts::texts(const rt::Variant* const* params, std::size_t size, int viewParam,
                                       const rt::Variant* viewValue, int count) {
    const auto n = static_cast<std::size_t>(count);
    // Grown only: statements of one row and of many take turns, and every entry used is written.
    if (values_.size() < n) values_.resize(n);
    // One room per parameter, made before anything is written so that nothing written moves.
    if (rooms_.size() < n * kRoom) rooms_.resize(n * kRoom);
    if (!longer_.empty()) longer_.clear();
    char* rooms = rooms_.data();
    const char** values = values_.data();
    // The text of the parameter at `i` (null for NULL). The usual values (a whole number, the
    // usual key, a number, a flag) are written straight into its room, as write() writes them;
    // the others through it.
    auto text = [&](std::size_t i, const rt::Variant& v) -> const char* {
        char* room = rooms + i * kRoom;
        switch (v.type()) {
            case rt::VarType::Null:
            case rt::VarType::Empty:
                return nullptr;
            case rt::VarType::String:  // used in place: the caller keeps it until the statement ran
                return v.str().c_str();
            case rt::VarType::Long:
                *std::to_chars(room, room + kRoom - 1, v.longValue()).ptr = '\0';
                return room;
            case rt::VarType::Double:
                if (const std::size_t length = rt::numberToChars(v.doubleValue(), room)) {
                    room[length] = '\0';
                    return room;
                }
                break;
            case rt::VarType::Boolean:
                std::memcpy(room, v.boolValue() ? "-1" : "0", v.boolValue() ? 3 : 2);
                return room;
            default:
                break;
        }
        return longerText(room, v);
    };
    for (std::size_t i = 0; i < size; ++i) values[i] = text(i, *params[i]);
    for (std::size_t i = size; i < n; ++i) values[i] = nullptr;  // the view's place, NULL unless given
    if (viewParam) values[viewParam - 1] = text(static_cast<std::size_t>(viewParam - 1), *viewValue);
    return values;
}

}  // namespace engine
