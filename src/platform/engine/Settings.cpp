/*
 * Reads and writes settings through a DataLayer, with every value bound. Scalars read here pass
 * through storedText, where Null becomes empty text, or idOf, where it becomes 0, so callers get a
 * plain value even when no row matches. SaveDefaultValue uses storedText too, so a setting is
 * written in the form it reads back.
 */
#include "platform/engine/Settings.h"

#include <charconv>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace engine {

std::string storedText(const rt::Variant& v) {
    if (v.isNull() || v.isEmpty()) return {};
    // Tested before CStr, so a flag's text is -1 or 0 whatever CStr writes for a Boolean.
    if (v.type() == rt::VarType::Boolean) return v.boolValue() ? "-1" : "0";
    return rt::CStr(v);
}

namespace {

std::int32_t idOf(const rt::Variant& v) { return static_cast<std::int32_t>(toNumber(v)); }

}  // namespace

std::string GetDefaultValue(DataLayer& db, std::string_view key) { return db.defaultValue(key); }

std::size_t sizeCapSetting(DataLayer& db, std::string_view key, std::size_t defaultMB) {
    const std::string text = GetDefaultValue(db, key);
    std::size_t mb = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mb);
    // The whole text must be a number from 1 to 1048576: "20" gives 20971520 bytes, while "20MB",
    // "-5" and " 20" fall back to defaultMB, which is not checked itself. The bound keeps an
    // accepted setting at or below 2^40 bytes.
    if (ec != std::errc() || end != text.data() + text.size() || mb == 0 || mb > 1024 * 1024) mb = defaultMB;
    return mb * 1024 * 1024;
}

void SaveDefaultValue(DataLayer& db, std::string_view key, const rt::Variant& value) {
    const rt::Variant text = (value.isNull() || value.isEmpty()) ? rt::Variant::null() : rt::Variant(storedText(value));
    Transaction tx(db);
    // SQLite counts matched rows, so saving an unchanged value does not lead to the INSERT.
    if (db.ExecuteNonQuery("UPDATE engParameter SET [Value] = ? WHERE [Key] = ?", {text, rt::Variant(key)}) == 0)
        db.ExecuteNonQuery("INSERT INTO engParameter ([Key], [Value]) VALUES (?, ?)", {rt::Variant(key), text});
    tx.commit();
}

std::string GetModuleParameter(DataLayer& db, std::int32_t moduleID, std::string_view key) {
    return storedText(db.ExecuteScalar(
        "SELECT [Value] FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ? ORDER BY ModuleParameterID",
        {rt::Variant(moduleID), rt::Variant(key)}));
}

std::int32_t GetModuleID(DataLayer& db, std::string_view name) {
    const Params p{rt::Variant(name)};
    rt::Variant id =
        db.ExecuteScalar("SELECT ModuleID FROM engModule WHERE DLL = ? AND DeletedOn Is Null ORDER BY ModuleID", p);
    if (id.isNull())
        id = db.ExecuteScalar(
            "SELECT ModuleID FROM engModule WHERE ModuleName = ? AND DeletedOn Is Null ORDER BY ModuleID", p);
    return idOf(id);
}

std::int32_t GetModuleIDDocumentType(DataLayer& db, std::int32_t documentTypeID, std::int32_t docRecipientID) {
    // Min over no rows still yields one row, holding Null, which idOf turns into 0.
    return idOf(db.ExecuteScalar(
        "SELECT Min(ModuleID) FROM vwQTVDocumentMainParameters WHERE DocumentTypeID = ? AND DocRecipient = ?",
        {rt::Variant(documentTypeID), rt::Variant(docRecipientID)}));
}

std::string GetModuleDLLName(DataLayer& db, std::int32_t moduleID) {
    return storedText(db.ExecuteScalar("SELECT DLL FROM engModule WHERE ModuleID = ?", {rt::Variant(moduleID)}));
}

}  // namespace engine
