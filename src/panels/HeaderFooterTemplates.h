// The template list of the header and footer panel, without the panel's controls: the templates
// offered (the "(Ninguno)" entry first), the one whose texts the boxes hold (CurrentTemplateID,
// the number kept with its list entry: its id, or the negative number of the key of a template
// added here), the switch between templates, the two commands and the template part of the
// window's save.
//
// A save writes only the templates this panel added or changed (each compared with the row as
// loaded), so what other windows stored stays, and soft-deletes again the templates removed here
// since the last save; once the save is committed the removal list is empty and the templates
// take the stored rows as their new starting point. A rolled-back save puts back the ids and
// starting points the save had moved. A template added here and never stored leaves the list
// without a database call when it is removed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panels/clsHeaderFooters.h"

namespace panels {

class HeaderFooterTemplates {
public:
    struct Entry {
        std::string name;
        std::int32_t number = 0;  // kept with the list entry
    };
    enum class Added : std::uint8_t { Added, NoName, Exists };
    enum class Removed : std::uint8_t { Nothing, Stored, Dropped };

    // Created on first use, as the panel's fields.
    clsHeaderFooters& Templates();
    clsHeaderFooters& DeletedTemplates();
    std::int32_t CurrentTemplateID = 0;

    // Empties the list and loads it again: "(Ninguno)", then the live templates.
    void load();
    // The list entries in list order.
    std::vector<Entry> entries() const;
    // The number of the first template whose header and footer are exactly these texts.
    std::optional<std::int32_t> match(const std::string& header, const std::string& footer) const;
    // The template of a kept number (nullptr when the list has none).
    std::shared_ptr<clsHeaderFooter> templateOf(std::int32_t number) const;

    // The switch to the entry of `number`: the boxes' texts go into the current template (in
    // memory), then the boxes take the texts of the chosen one.
    void switchTo(std::int32_t number, std::string& header, std::string& footer);

    // A new empty template named `name` (exact comparison with every name in the list); its
    // number in `number`. Nothing is written.
    Added insert(const std::string& name, std::int32_t& number);
    // Removes the template of `number`: a stored one is soft-deleted at once, in one
    // transaction, with those removed before it since the last save (the caller reloads the
    // list); one never stored only leaves the list. "(Ninguno)" and unknown numbers: nothing.
    Removed remove(std::int32_t number);

    // The clear step: no template current, "(Ninguno)" empty.
    void clear();

    // Inside the window's save.
    void save();
    void saveCommitted();
    void saveRolledBack();

private:
    struct Kept {
        std::shared_ptr<clsHeaderFooter> record;
        std::int32_t id;
        model::Record::StoredImage image;
    };
    std::unique_ptr<clsHeaderFooters> templates_;
    std::unique_ptr<clsHeaderFooters> deleted_;
    std::vector<Kept> beforeSave_;
};

}  // namespace panels
