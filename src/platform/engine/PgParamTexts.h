// The texts of a statement's parameters as libpq takes them: the numbers', flags' and dates' each
// written in a room of its own at the parameter's place (the few longer ones apart), a text used
// where its value holds it, NULL as a null pointer. One per connection: the texts of the last
// statement stay valid until the next one's are made, and while the values live.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "runtime/Variant.h"

namespace engine {

class PgParamTexts {
public:
    // The values as the parameters' texts, `count` of them (those past `size` given no value:
    // NULL), `viewValue` at `viewParam` (from 1) when that is not 0.
    const char* const* texts(const rt::Variant* const* params, std::size_t size, int viewParam,
                             const rt::Variant* viewValue, int count);
    // The values, by address: valid while the caller holds them.
    const rt::Variant* const* refs(ParamValues params);

    // Room for one parameter's text (and its end): any whole number, flag, amount or date of years
    // 0-9999 fits; a longer text goes elsewhere.
    static constexpr std::size_t kRoom = 48;
    // A value other than Null or text as the text form of a parameter, written at `out` (kRoom
    // bytes) with its end; returns false, with the text in `longer`, when it does not fit there.
    static bool write(char* out, const rt::Variant& v, std::string& longer);

private:
    // A parameter's text by write(): in `room` when it fits, else kept in longer_.
    const char* longerText(char* room, const rt::Variant& v);

    std::vector<const rt::Variant*> refs_;  // the values of a Params, by address
    std::string rooms_;
    std::deque<std::string> longer_;  // texts longer than a room: a deque never moves them
    std::vector<const char*> values_;
};

}  // namespace engine
