/*
 * Keeps the template list, headed by an entry that means no template. That entry is an ordinary
 * record with the id kNone, and Save recognises it by this id alone. Loaded templates each keep an
 * image of their row, and both bulk operations treat the list as one unit.
 */
#include "panels/clsHeaderFooters.h"

#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"

namespace panels {

void clsHeaderFooters::Load() {
    std::string key = "IDNew";
    // Added before the query runs, so the entry stands ahead of the templates this Load appends.
    const auto none = Add(key);
    none->TemplateName = kNoneName;
    none->DocumentHeaderFooterTemplateID = clsHeaderFooter::kNone;
    // Each template remembers the row as read, so that a save writes only what changed here.
    model::loadList<clsHeaderFooter>(*this, "SELECT * FROM [docDocumentHeaderFooterTemplate] WHERE DeletedOn Is null",
                                     {}, clsHeaderFooter::kKeyColumn, [](clsHeaderFooter& t, const engine::RowValues&) {
                                         t.keepStoredImage(t.DocumentHeaderFooterTemplateID);
                                     });
}

void clsHeaderFooters::Save() {
    model::saveEachChosen(*this, &clsHeaderFooter::DocumentHeaderFooterTemplateID, [](const clsHeaderFooter& t) {
        return t.DocumentHeaderFooterTemplateID != clsHeaderFooter::kNone;
    });
}

void clsHeaderFooters::RemoveDeleted() {
    engine::Transaction tx(model::dataLayer());
    // SaveDelete raises when a template has no row, and the commit is then not reached.
    for (const auto& t : *this) t->SaveDelete();
    tx.commit();
}

const rt::MemberTable& clsHeaderFooters::memberTable() const {
    static const rt::MemberTable table = storedListMembers<clsHeaderFooters>();
    return table;
}

}  // namespace panels
