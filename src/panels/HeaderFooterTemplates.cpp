/*
 * Keeps the panel's templates in memory and identifies each by the number in its key. One list
 * holds the templates offered, the other those removed since the last committed save. A save is a
 * three-step affair: save() notes each template's id and stored image before writing, then either
 * saveCommitted() or saveRolledBack() must follow to settle and empty those notes.
 */
#include "panels/HeaderFooterTemplates.h"

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "runtime/DateTime.h"

namespace panels {

namespace {

// The number kept with a template's list entry: its key without "ID".
std::int32_t headerFooterEntryNumber(const clsHeaderFooter& t) {
    // "ID12" gives 12 and "ID-3" gives -3. A key too short or without a number throws, and the
    // template's own id is used.
    try {
        return static_cast<std::int32_t>(std::stol(t.Key.substr(2)));
    } catch (...) {
        return t.DocumentHeaderFooterTemplateID;
    }
}

}  // namespace

clsHeaderFooters& HeaderFooterTemplates::Templates() {
    if (!templates_) templates_ = std::make_unique<clsHeaderFooters>();
    return *templates_;
}

clsHeaderFooters& HeaderFooterTemplates::DeletedTemplates() {
    if (!deleted_) deleted_ = std::make_unique<clsHeaderFooters>();
    return *deleted_;
}

void HeaderFooterTemplates::load() {
    Templates().Clear();
    Templates().Load();
}

std::vector<HeaderFooterTemplates::Entry> HeaderFooterTemplates::entries() const {
    std::vector<Entry> out;
    if (!templates_) return out;
    for (const auto& t : *templates_) out.push_back({t->TemplateName, headerFooterEntryNumber(*t)});
    return out;
}

std::optional<std::int32_t> HeaderFooterTemplates::match(const std::string& header, const std::string& footer) const {
    if (templates_)
        for (const auto& t : *templates_)
            if (t->Header == header && t->Footer == footer) return headerFooterEntryNumber(*t);
    return std::nullopt;
}

std::shared_ptr<clsHeaderFooter> HeaderFooterTemplates::templateOf(std::int32_t number) const {
    return templates_ ? templates_->item(model::idKey(number)) : nullptr;
}

void HeaderFooterTemplates::switchTo(std::int32_t number, std::string& header, std::string& footer) {
    // The boxes' texts must be kept before they are overwritten below. If the current number is
    // not in the list, they are dropped.
    if (const auto current = templateOf(CurrentTemplateID)) {
        current->Header = header;
        current->Footer = footer;
    }
    CurrentTemplateID = number;
    const auto chosen = templateOf(number);
    header = chosen ? chosen->Header : std::string();
    footer = chosen ? chosen->Footer : std::string();
}

HeaderFooterTemplates::Added HeaderFooterTemplates::insert(const std::string& name, std::int32_t& number) {
    if (name.empty()) return Added::NoName;
    for (const auto& t : Templates())
        if (t->TemplateName == name) return Added::Exists;
    std::string key = "IDNew";
    const auto t = Templates().Add(key);
    t->CreatedBy = model::engineUserID();
    t->CreatedOn = rt::Variant(rt::isoDateTime(rt::Now()));
    t->TemplateName = name;
    number = headerFooterEntryNumber(*t);
    return Added::Added;
}

HeaderFooterTemplates::Removed HeaderFooterTemplates::remove(std::int32_t number) {
    const auto t = templateOf(number);
    if (!t || t->DocumentHeaderFooterTemplateID == clsHeaderFooter::kNone) return Removed::Nothing;
    // Without a positive id there is no stored row, so leaving the list is enough.
    if (t->DocumentHeaderFooterTemplateID <= 0) {
        Templates().Remove(rt::Variant(t->Key));
        return Removed::Dropped;
    }
    std::string key = "IDNew";
    const auto gone = DeletedTemplates().Add(key);
    // Only the id is copied to the removal list; the template itself stays in Templates() until
    // the list is reloaded.
    gone->DocumentHeaderFooterTemplateID = t->DocumentHeaderFooterTemplateID;
    try {
        DeletedTemplates().RemoveDeleted();
    } catch (...) {
        // Without this, the next save would try again a removal that was reported as failed.
        // Entries of earlier removals stay.
        DeletedTemplates().Remove(rt::Variant(key));
        throw;
    }
    return Removed::Stored;
}

void HeaderFooterTemplates::clear() {
    CurrentTemplateID = clsHeaderFooter::kNone;
    if (const auto none = templateOf(clsHeaderFooter::kNone)) {
        none->Header.clear();
        none->Footer.clear();
    }
}

void HeaderFooterTemplates::save() {
    beforeSave_.clear();
    // Taken before Save(), which can move ids and images. If Save() throws halfway, the notes are
    // already complete for saveRolledBack().
    for (const auto& t : Templates()) beforeSave_.push_back({t, t->DocumentHeaderFooterTemplateID, t->storedImage()});
    Templates().Save();
    if (DeletedTemplates().Count() > 0) DeletedTemplates().RemoveDeleted();
}

void HeaderFooterTemplates::saveCommitted() {
    // Entries whose id is not positive have no stored row to take as a starting point.
    for (const Kept& k : beforeSave_)
        if (k.record->DocumentHeaderFooterTemplateID > 0)
            k.record->keepStoredImage(k.record->DocumentHeaderFooterTemplateID);
    beforeSave_.clear();
    DeletedTemplates().Clear();
}

// The removal list is left filled, so the next save repeats those removals.
void HeaderFooterTemplates::saveRolledBack() {
    for (const Kept& k : beforeSave_) {
        k.record->DocumentHeaderFooterTemplateID = k.id;
        k.record->setStoredImage(k.image);
    }
    beforeSave_.clear();
}

}  // namespace panels
