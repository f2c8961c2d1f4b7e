/*
 * Decides whether an invoice may go on to stamping by listing the mandatory addenda fields of its
 * customer that are still empty. MissingAddendaFields filters out documents the check does not
 * concern and runs a Check, which goes first through the values captured in orgAddendaValor and
 * then through fields read from a reference query or from vwCFDAddendas, collecting the text in
 * missing_. WarnAddendaMandatoryFieldsNotOK turns that text into a message and a yes or no; its
 * window overload first copies the four keys out of the window.
 */
#include "cfdi/WarnAddendaMandatoryFieldsNotOK.h"

#include <exception>
#include <vector>

#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace cfdi {

namespace {

// Starts at FROM with a leading space so that each query puts its own column list in front and its
// conditions behind. The join reaches the fields through the customer's AddendaDefinicionID.
constexpr const char* kDefinitionJoin =
    " FROM (engAddendaDefinicion INNER JOIN engAddendaDefinicionItem ON engAddendaDefinicion.AddendaDefinicionID = "
    "engAddendaDefinicionItem.AddendaDefinicionID) INNER JOIN orgCustomer ON engAddendaDefinicion.AddendaDefinicionID "
    "= "
    "orgCustomer.AddendaDefinicionID";

// A query's recordset, handed back to the data layer however the reading ends.
class Rows {
public:
    Rows(engine::DataLayer& db, const std::string& sql, const engine::Params& values = {})
        : db_(db), rs_(db.GetRecordset(sql, values)) {
        engine::requireOpen(db_, rs_);
    }
    ~Rows() { db_.Dispose(rs_); }
    // A copy would hand the same recordset back twice.
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    engine::Recordset& operator*() const { return *rs_; }
    engine::Recordset* operator->() const { return rs_.get(); }

private:
    engine::DataLayer& db_;
    engine::RecordsetRef rs_;
};

// One run for one document: missing_ only grows, so a second run would repeat the list. The
// document is held by reference and must outlive the object.
class Check {
public:
    Check(engine::Engine& eng, const AddendaDocument& doc) : eng_(eng), db_(eng.db()), doc_(doc) {}

    std::string run() {
        capturedFields();
        existingFields();
        return missing_;
    }

private:
    void report(const std::string& name) { missing_ += "  " + name + "\r\n"; }

    // The id is a customer, document, product, line or company key depending on the field's level,
    // and the caller has to pass the matching one.
    std::string captured(std::int32_t item, std::int32_t id) {
        return engine::textOf(db_.DLookup("Valor", "orgAddendaValor", "AddendaDefinicionItemID=? AND ID=?",
                                          {rt::Variant(item), rt::Variant(id)}));
    }

    // Filled when every line (of the query) has a value; no line counts as filled.
    bool everyLineFilled(std::int32_t item, const char* sql) {
        Rows lines(db_, sql, {rt::Variant(doc_.ID)});
        for (; !lines->eof(); lines->MoveNext())
            if (captured(item, engine::toId(lines->value(0))).empty()) return false;
        return true;
    }

    void capturedFields() {
        // CampoExistente being null separates these fields from those of existingFields, so no
        // field is checked by both.
        Rows fields(
            db_,
            std::string(
                "SELECT engAddendaDefinicionItem.NombreCampo, engAddendaDefinicionItem.AddendaDefinicionItemID, "
                "engAddendaDefinicionItem.ModuleTypeID") +
                kDefinitionJoin +
                " WHERE engAddendaDefinicion.Activado<>0 AND orgCustomer.DeletedOn is Null AND "
                "engAddendaDefinicion.DeletedOn Is Null AND engAddendaDefinicionItem.CampoExistente Is Null AND "
                "engAddendaDefinicionItem.CampoObligatorio<>0 AND orgCustomer.BusinessEntityID=? AND "
                "orgCustomer.OwnedBusinessEntityID=?",
            {rt::Variant(doc_.BusinessEntityID), rt::Variant(eng_.OwnedBusinessEntityID())});
        for (; !fields->eof(); fields->MoveNext()) {
            const std::int32_t item = engine::toId(fields->value(1));
            bool filled = true;  // a level this check does not know counts as filled
            // The level says whose id the value is stored under: 1 the customer, 2 the document, 3
            // each product, 4 each line, 5 the current company.
            switch (engine::toId(fields->value(2))) {
                case 1:
                    filled = !captured(item, doc_.BusinessEntityID).empty();
                    break;
                case 2:
                    filled = !captured(item, doc_.ID).empty();
                    break;
                case 3:
                    // Lines without a product are left out, as there is no product key to look a
                    // value up by.
                    filled = everyLineFilled(item,
                                             "SELECT ProductID FROM docDocumentItem WHERE DeletedOn is Null AND "
                                             "ProductID>0 AND DocumentID=?");
                    break;
                case 4:
                    filled = everyLineFilled(
                        item, "SELECT DocumentItemID FROM docDocumentItem WHERE DeletedOn is Null AND DocumentID=?");
                    break;
                case 5:
                    filled = !captured(item, eng_.OwnedBusinessEntityID()).empty();
                    break;
                default:
                    break;
            }
            if (!filled) report(engine::textOf(fields->value(0)));
        }
    }

    bool emptyResult(const std::string& sql) { return engine::textOf(db_.ExecuteScalar(sql)).empty(); }

    // A reference field: the first placeholder found (case-sensitive) decides, and only that
    // kind is replaced (every occurrence, in any case); without one the query is not run.
    void referenceField(const std::string& name, const std::string& query) {
        using rt::CompareMode;
        // A reference without a query is passed over, neither run nor reported.
        if (query.empty()) return;
        const auto replaced = [](const std::string& q, const char* placeholder, std::int32_t value) {
            // With document 15, "DocumentID={DocumentID}" becomes "DocumentID=15"; the value is a
            // 32-bit number, put into the text as digits.
            return rt::Replace(q, placeholder, std::to_string(value), 1, -1, CompareMode::Text);
        };
        if (query.find("{DocumentID}") != std::string::npos) {
            if (emptyResult(replaced(query, "{DocumentID}", doc_.ID))) report(name);
        } else if (query.find("{BusinessEntityID}") != std::string::npos) {
            if (emptyResult(replaced(query, "{BusinessEntityID}", doc_.BusinessEntityID))) report(name);
        } else if (query.find("{DocumentItemID}") != std::string::npos ||
                   query.find("{ProductID}") != std::string::npos) {
            // These queries are run once per live line, with both placeholders filled from that
            // line, since one query may use either or both.
            Rows lines(db_,
                       "SELECT DocumentItemID, ProductID FROM docDocumentItem WHERE DeletedOn is Null AND DocumentID=?",
                       {rt::Variant(doc_.ID)});
            for (; !lines->eof(); lines->MoveNext()) {
                std::string q = replaced(query, "{DocumentItemID}", engine::toId(lines->value(0)));
                q = replaced(q, "{ProductID}", engine::toId(engine::getValue(lines->value(1))));
                if (emptyResult(q)) {
                    report(name);
                    // One failing line is enough; going on would list the field again for each
                    // further line.
                    break;
                }
            }
        }
    }

    void existingFields() {
        // The names are read out first, and the inner block returns that recordset before the
        // lookups below open others.
        std::vector<std::string> names;
        {
            Rows fields(
                db_,
                std::string("SELECT engAddendaDefinicionItem.CampoExistente") + kDefinitionJoin +
                    " WHERE engAddendaDefinicionItem.CampoExistente Is Not Null AND orgCustomer.DeletedOn is Null AND "
                    "engAddendaDefinicion.Activado<>0 AND engAddendaDefinicion.DeletedOn Is Null AND "
                    "engAddendaDefinicionItem.CampoObligatorio<>0 AND orgCustomer.BusinessEntityID=? AND "
                    "orgCustomer.OwnedBusinessEntityID=?",
                {rt::Variant(doc_.BusinessEntityID), rt::Variant(eng_.OwnedBusinessEntityID())});
            for (; !fields->eof(); fields->MoveNext()) names.push_back(engine::textOf(fields->value(0)));
        }
        if (names.empty()) return;
        // Opened even though it may hold no row: its columns still tell whether a name is defined
        // in the view.
        Rows view(db_, "SELECT Top 1 * FROM vwCFDAddendas WHERE DocumentID=?", {rt::Variant(doc_.ID)});
        // Without a row, a field the view defines is not reported, since there is no value to
        // judge.
        const bool hasRow = !view->eof();
        for (const std::string& name : names) {
            const rt::Variant ref =
                db_.DLookup("AddendaFieldRefID", "engAddendaFieldRef", "FieldRefKey=?", {rt::Variant(name)});
            // A reference row takes precedence over a view column of the same name.
            if (engine::toNumber(engine::getValue(ref)) > 0) {
                referenceField(name, engine::textOf(db_.DLookup("SQL", "engAddendaFieldRef", "FieldRefKey=?",
                                                                {rt::Variant(name)})));
            } else if (model::engineFieldExists(name, *view)) {
                if (hasRow && engine::textOf(view->value(name)).empty()) report(name);
            } else {
                // An unknown name is added to the same text, so it also stops the stamping, like
                // an empty field.
                missing_ += name + " no ha sido definido en la consulta 'vwCFDAddendas'\r\n";
            }
        }
    }

    engine::Engine& eng_;
    engine::DataLayer& db_;
    const AddendaDocument& doc_;
    std::string missing_;
};

}  // namespace

// No value means the check does not apply: not a customer invoice, no company, or no RFC on
// record. An empty string means it ran and found nothing missing. The caller goes on in both
// cases, but the result keeps them apart.
std::optional<std::string> MissingAddendaFields(engine::Engine& eng, const AddendaDocument& doc) {
    if (doc.BusinessEntityID == 0 || doc.DocRecipient != model::Recipient::Customer ||
        doc.DocumentTypeID != model::DocKind::Invoice)
        return std::nullopt;
    const std::string rfc = engine::textOf(eng.db().DLookup("OfficialNumber", "orgBusinessEntityMainInfo",
                                                            "BusinessEntityID=?", {rt::Variant(doc.BusinessEntityID)}));
    if (rfc.empty()) return std::nullopt;
    return Check(eng, doc).run();
}

bool WarnAddendaMandatoryFieldsNotOK(engine::Engine& eng, const AddendaDocument& doc) {
    std::optional<std::string> missing;
    try {
        missing = MissingAddendaFields(eng, doc);
    } catch (const std::exception& e) {
        // A check that could not run must not let the stamping go on.
        model::showFailure("WarnAddendaMandatoryFieldsNotOK", e);
        return false;
    }
    if (!missing || missing->empty()) return true;
    ui::showInfo("Los campos siguientes no se llenaron y son obligatorios: \r\n" + *missing, "Addenda y complemento");
    return false;
}

// Reads the window's properties by name and copies them, so the check works without the window
// afterwards. Errors are left to the caller.
AddendaDocument addendaDocumentOf(const rt::ObjectRef& window) {
    const rt::Variant w(window);
    AddendaDocument d;
    d.ID = rt::CLng(rt::getProperty(w, "ID"));
    d.BusinessEntityID = rt::CLng(rt::getProperty(w, "BusinessEntityID"));
    d.DocumentTypeID = rt::CLng(rt::getProperty(w, "DocumentTypeID"));
    d.DocRecipient = rt::CLng(rt::getProperty(w, "DocRecipient"));
    return d;
}

bool WarnAddendaMandatoryFieldsNotOK(const rt::ObjectRef& window) {
    AddendaDocument doc;
    try {
        // Caught here because the keys are read before the other overload and its own handler are
        // entered; an unreadable window also gives false.
        doc = addendaDocumentOf(window);
    } catch (const std::exception& e) {
        model::showFailure("WarnAddendaMandatoryFieldsNotOK", e);
        return false;
    }
    return WarnAddendaMandatoryFieldsNotOK(model::currentEngine(), doc);
}

}  // namespace cfdi
