/*
 * Reads one parameter of a document window for callers that must not fail: the record is looked up
 * by key first, then its number or its text is taken from it. Both steps use the typed classes
 * when the objects are those, and late-bound calls otherwise.
 */
#include "host/ModuleParameterAccess.h"

#include <memory>

#include "host/clsModuleParameters.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"

namespace document {

namespace {

// The record of the key in the window's parameters; the late-bound record when the window
// holds some other collection object.
rt::Variant parameterRecord(const std::string& key, const rt::Variant& frm) {
    const rt::Variant params = rt::getProperty(frm, "ModuleParameters");
    // The cast gives null for any other kind of object, which then goes the late-bound way.
    if (auto own = std::dynamic_pointer_cast<clsModuleParameters>(params.obj()))
        return rt::Variant(rt::ObjectRef(own->Item(rt::Variant(key))));
    return rt::callMethod(params, "Item", {rt::Variant(key)});
}

}  // namespace

std::int32_t GetNumericModuleParameter(const std::string& Key, const rt::Variant& Frm) noexcept {
    try {
        const rt::Variant record = parameterRecord(Key, Frm);
        if (auto own = std::dynamic_pointer_cast<clsModuleParameter>(record.obj())) return own->NumericParameterValue();
        return rt::CLng(rt::getProperty(record, "NumericParameterValue"));
    } catch (...) {
        // A caller cannot tell this 0 from a stored 0.
        return 0;
    }
}

std::string GetModuleParameterValue(const std::string& Key, const rt::Variant& Frm) noexcept {
    try {
        const rt::Variant record = parameterRecord(Key, Frm);
        if (auto own = std::dynamic_pointer_cast<clsModuleParameter>(record.obj())) return own->ParameterValue;
        const rt::Variant v = rt::getProperty(record, "ParameterValue");
        // Null becomes "" before CStr is asked to convert it.
        return v.isNull() ? std::string() : rt::CStr(v);
    } catch (...) {
        return {};
    }
}

}  // namespace document
