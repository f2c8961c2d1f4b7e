#include "editor/CopyDocument.h"

#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "editor/RowColumns.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace editor {

namespace {

using model::RecordsetGuard;

// The header row; its new id is 0 when the source has none or its insert is refused.
struct CopiedHeader {
    std::int32_t DocumentID = 0;
    std::int32_t SourceModuleID = 0;
};

CopiedHeader copyHeader(engine::DataLayer& db, std::int32_t fromID, std::int32_t targetModuleID) {
    RecordsetGuard source{db, db.GetRecordset("SELECT * FROM docDocument WHERE DocumentID=?", {rt::Variant(fromID)})};
    if (source->eof()) return {};
    RecordsetGuard target{
        db, db.GetRecordset("SELECT * FROM docDocument WHERE DocumentID is Null", engine::Access::Updatable)};
    try {
        target->AddNew();
        copyColumns(*source, *target, columnPairs(*source, *target, "DocumentID"));
        if (targetModuleID > 0) target->setValue("ModuleID", rt::Variant(targetModuleID));
        // The copy is a new document: what the source was converted into is not the copy's.
        target->setValue("DestinationDocumentID", rt::Variant::null());
        target->Update();
    } catch (const std::exception&) {
        // A refused insert makes no document: nothing else may be written under it.
        return {};
    }
    return {engine::toId(target->value("DocumentID")), engine::toId(source->value("ModuleID"))};
}

// The CFDi choices of the source's first docDocumentCFD row, nothing of its stamp.
void copyCFDChoices(engine::DataLayer& db, std::int32_t fromID, std::int32_t newID) {
    RecordsetGuard source{db,
                          db.GetRecordset("SELECT * FROM docDocumentCFD WHERE DocumentID=?", {rt::Variant(fromID)})};
    if (source->eof()) return;
    db.ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, Anexo20Ver, ReceptorUsoCFDI, MetodoPago, "
        "FormaPago) VALUES (?, 0, ?, ?, ?, ?)",
        {rt::Variant(newID), source->value("Anexo20Ver"), source->value("ReceptorUsoCFDI"), source->value("MetodoPago"),
         source->value("FormaPago")});
}

void copyAgenda(engine::DataLayer& db, std::int32_t fromID, std::int32_t newID) {
    RecordsetGuard source{db, db.GetRecordset("SELECT * FROM docDocumentPaymentAgenda WHERE DocumentID=? ORDER BY "
                                              "DocumentPaymentAgendaID",
                                              {rt::Variant(fromID)})};
    if (source->eof()) return;
    RecordsetGuard target{db, db.GetRecordset("SELECT * FROM docDocumentPaymentAgenda WHERE DocumentID is Null",
                                              engine::Access::Updatable)};
    const auto pairs = columnPairs(*source, *target, "DocumentPaymentAgendaID");
    for (; !source->eof(); source->MoveNext()) {
        target->AddNew();
        copyColumns(*source, *target, pairs);
        target->setValue("DocumentID", rt::Variant(newID));
        target->Update();
    }
}

// Every source line as a new row, numbered 1 to n in the source's order.
std::int32_t copyLinesRowByRow(engine::DataLayer& db, engine::Recordset& source, std::int32_t newID) {
    RecordsetGuard target{
        db, db.GetRecordset("SELECT * FROM docDocumentItem WHERE DocumentID is Null", engine::Access::Updatable)};
    const auto pairs = columnPairs(source, *target, "DocumentItemID");
    const int documentColumn = target->fieldIndex("DocumentID");
    const int lineColumn = target->fieldIndex("LineNumber");
    std::int32_t lineNumber = 0;
    for (; !source.eof(); source.MoveNext()) {
        target->AddNew();
        copyColumns(source, *target, pairs);
        target->setValue(documentColumn, rt::Variant(newID));
        target->setValue(lineColumn, rt::Variant(++lineNumber));
        target->Update();
    }
    return lineNumber;
}

// What lines must share to be merged: the product, the unit price, the discount and the tax type
// (amounts compared to a millionth).
using MergeKey = std::tuple<std::int32_t, long long, long long, std::int32_t>;

long long millionths(double x) { return std::llround(x * 1e6); }

// The source lines merged by product into a line list saved under the new id; the non-empty
// serial numbers are gathered, each followed by ",". Returns the number of lines made.
// The lines carry the extra line columns of the source's module.
std::int32_t copyLinesGrouped(engine::Recordset& source, std::int32_t moduleID, std::int32_t newID,
                              std::string& serials) {
    model::clsDocumentItems lines;
    lines.setModuleID(moduleID);
    std::map<MergeKey, std::shared_ptr<model::clsDocumentItem>> merged;
    if (!source.eof()) {
        model::clsDocumentItem probe;
        model::Record::RowBinding binding = probe.bind(source);
        binding.drop("DocumentItemID");
        const int productColumn = source.fieldIndex("ProductID");
        const int priceColumn = source.fieldIndex("UnitPrice");
        const int discountColumn = source.fieldIndex("DiscountPerc");
        const int taxTypeColumn = source.fieldIndex("TaxTypeID");
        const int quantityColumn = source.fieldIndex("Quantity");
        const int totalColumn = source.fieldIndex("Total");
        const int serialColumn = source.fieldIndex("SerialNumber");
        for (; !source.eof(); source.MoveNext()) {
            const rt::Variant product = source.value(productColumn);
            const MergeKey key{engine::toId(product), millionths(engine::toNumber(source.value(priceColumn))),
                               millionths(engine::toNumber(source.value(discountColumn))),
                               engine::toId(source.value(taxTypeColumn))};
            const rt::Variant serialValue = source.value(serialColumn);
            const std::string serial = serialValue.isNull() ? std::string() : rt::CStr(serialValue);
            if (!serial.empty()) serials += serial + ",";
            // A line without a product merges into nothing before it.
            const auto found = product.isNull() ? merged.end() : merged.find(key);
            if (found != merged.end()) {
                model::clsDocumentItem& line = *found->second;
                line.Quantity += engine::toNumber(source.value(quantityColumn));
                line.Total += engine::toNumber(source.value(totalColumn));
                continue;
            }
            std::string itemKey = "IDNew";
            auto line = lines.Add(itemKey);
            line->readRow(source, binding, true);
            line->DocumentID = newID;
            merged.emplace(key, line);  // the first line of a key takes the later ones
        }
    }
    // The save numbers the lines 1..n in the order each first appeared.
    lines.Save(newID);
    return lines.Count();
}

}  // namespace

std::int32_t CopyDocument(std::int32_t FromDocumentID, bool CopyItems, bool OnlyItemsToDeliver,
                          std::int32_t TargetModuleID, std::int32_t* LastLineNumber) {
    std::optional<model::DocumentVersionHold> version;
    const std::int32_t newID =
        CopyDocumentHeld(FromDocumentID, CopyItems, OnlyItemsToDeliver, TargetModuleID, version, LastLineNumber);
    if (version) version->release();
    return newID;
}

std::int32_t CopyDocumentHeld(std::int32_t FromDocumentID, bool CopyItems, bool OnlyItemsToDeliver,
                              std::int32_t TargetModuleID, std::optional<model::DocumentVersionHold>& version,
                              std::int32_t* LastLineNumber) {
    if (LastLineNumber) *LastLineNumber = 0;
    engine::DataLayer& db = model::dataLayer();
    const CopiedHeader header = copyHeader(db, FromDocumentID, TargetModuleID);
    const std::int32_t newID = header.DocumentID;
    if (newID == 0) return 0;
    // Each copied line would move the copy's version: it moves once, when the hold lets go.
    version.emplace(db, newID);
    copyCFDChoices(db, FromDocumentID, newID);
    copyAgenda(db, FromDocumentID, newID);
    if (!CopyItems) return newID;

    RecordsetGuard source{
        db, db.GetRecordset(OnlyItemsToDeliver ? "SELECT * FROM docDocumentItem WHERE DeletedOn is Null AND "
                                                 "MustBeDelivered<>0 AND DocumentID=? ORDER BY LineNumber"
                                               : "SELECT * FROM docDocumentItem WHERE DeletedOn is Null AND "
                                                 "DocumentID=? ORDER BY LineNumber",
                            {rt::Variant(FromDocumentID)})};
    // Grouping is on only for a default that reads the number 1 ("1", "1.0"); empty or other text
    // leaves it off.
    const std::string setting = model::engineDefaultValue("GroupProductsOnCopyToInvoice");
    double grouping = 0;
    const bool grouped = engine::readNumber(std::string_view(setting), grouping) && grouping == 1;
    std::int32_t lastLine = 0;
    if (grouped) {
        std::string serials;
        lastLine = copyLinesGrouped(*source, header.SourceModuleID, newID, serials);
        if (!serials.empty()) {
            serials.pop_back();
            db.ExecuteNonQuery("UPDATE docDocument SET Comments=? WHERE DocumentID=?",
                               {rt::Variant(serials), rt::Variant(newID)});
        }
    } else {
        lastLine = copyLinesRowByRow(db, *source, newID);
    }
    if (LastLineNumber) *LastLineNumber = lastLine;
    return newID;
}

bool ProductIsKit(std::int32_t ProductID) {
    const rt::Variant type =
        model::dataLayer().DLookup("ProductTypeID", "orgProduct", "ProductID=?", {rt::Variant(ProductID)});
    return engine::toNumber(type) == engine::productType::kKit;
}

}  // namespace editor
