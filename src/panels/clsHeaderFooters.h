// The header and footer templates in one ordered list keyed by text. Load appends the
// "(Ninguno)" entry (id -1, under a new key "ID-1" in an empty list) and then every live
// template under "ID" and its id, without emptying the list first. Save writes every template
// but "(Ninguno)", in one transaction; RemoveDeleted soft-deletes every template of the list, in
// one transaction. Remove only takes a template out of the list.
#pragma once

#include <string>

#include "model/RecordList.h"
#include "panels/clsHeaderFooter.h"

namespace panels {

class clsHeaderFooters : public model::RecordList<clsHeaderFooter> {
public:
    static constexpr const char* kNoneName = "(Ninguno)";

    void Load();
    void Save();
    void RemoveDeleted();

    std::string className() const override { return "clsHeaderFooters"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace panels
