// The partner commissions of the document a window shows, as the partner commission tab edits
// them: the rows shown (grid row n is the n-th row) and the stored rows taken out (marked deleted
// at the next save). Choosing a partner replaces the rows by one whose percentage comes from the
// partner's stars; an edited amount or percentage recomputes the other on the commission base.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "finance/StagedCommissionRows.h"
#include "model/clsDocumentCommissionPartners.h"
#include "platform/ui/GridRowSource.h"

namespace finance {

class PartnerCommissionRows : public StagedCommissionRows<model::clsDocumentCommissionPartners>,
                              public ui::GridRowSource {
public:
    // commissionBase: the document's commission base, read when needed.
    explicit PartnerCommissionRows(std::function<double()> commissionBase);

    // The stored base of a document: SubTotal - TotalDiscount - TotalCost (0 when not found).
    static double storedCommissionBase(std::int32_t documentID);
    // True when the rows shown hold any, else when the document has live stored rows.
    bool ComissionAssigned(std::int32_t documentID) const;

    // Empties both lists, then loads the live rows of the document.
    void load(std::int32_t documentID);
    // The partner chosen (its business entity; 0 for the empty entry): the rows are replaced by
    // one for the partner, the stored ones taken out.
    void assignPartner(std::int32_t businessEntityID, std::int32_t user);
    // One row from a partner's level data: percentage = levelCommission x factor1 x factor2 / 100.
    void CreateCommissionPartner(std::int32_t partnerID, std::int32_t partnerPositionID, double factor1, double factor2,
                                 std::int32_t levelCommission, std::int32_t partnerLevelID,
                                 const rt::Variant& partnerStatusID, std::int32_t user);

    // Inside the window's save; the first failure raises.
    void save(std::int32_t documentID);

    std::string snapshot() const;

    // A cell edit; on a row whose amount is not 0 an amount sets the percentage and a percentage
    // the amount, each to 2 decimals (a percentage of 0 on a base of 0).
    rt::Variant cellValue(int row, int colIndex, const std::string& key) const override;
    bool setCellValue(int row, int colIndex, const std::string& key, const rt::Variant& value) override;

private:
    std::function<double()> commissionBase_;
};

}  // namespace finance
