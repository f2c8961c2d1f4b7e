// The ordered lines of one document: loaded with their joined names and product tax data,
// inserted at any position under new-record keys, numbered and saved as one unit, soft-deleted
// as a whole, and imported from the line-import staging table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/RecordList.h"
#include "model/clsDocumentItem.h"

namespace model {

class clsDocumentItems : public RecordList<clsDocumentItem> {
public:
    // Set when a loaded line's ProductKey is "INTEREST"; never cleared here.
    bool UseInterest = false;
    // 0 no automatic lots; 1 a line without a lot gets one at save; 2 the same, and a line
    // without an expiration date gets one two years ahead.
    std::int16_t AssignLotToEachItem = 0;

    // The module whose extra line columns the lines of this list carry (0: none).
    std::int32_t ModuleID() const noexcept { return moduleID_; }
    void setModuleID(std::int32_t moduleID);

    // Creates a line under the key ("IDNew" takes the first free ID-n, written back, and gives
    // the line the id n), marks it dirty, and inserts it before position Index when Index is
    // above 0, else appends it. A key already held fails (457); an Index beyond Count fails (5).
    std::shared_ptr<clsDocumentItem> Add(std::string& Key, std::int16_t Index = 0);
    // Appends the live lines of a document in line-number order (nothing for an id of 0 or below).
    void Load(std::int32_t DocumentID);
    // Numbers the lines 1..n, gives lots (and expiration dates) as AssignLotToEachItem asks, and
    // writes every line that must be written (clsDocumentItem::mustBeWritten: new, or changed
    // since its stored row was loaded or saved, renumbering included), all in one transaction: the
    // first failure rolls the whole save back, puts back the ids, numbers, lots and change marks
    // the lines had, and raises to the caller.
    void Save(std::int32_t DocumentID);

    // What Save changes on the lines (ids, numbers, lots, change marks), kept so that a save
    // rolled back by this list or by the document around it can put the lines back as they were.
    // Only the lines a save may change are kept: those it must write, those whose number, lot or
    // expiration date it gives, and those not of the document the list last loaded or saved.
    struct LinesState {
        struct Line {
            std::shared_ptr<clsDocumentItem> line;
            std::int32_t DocumentItemID;
            std::int32_t ProductID;
            std::int32_t DocumentID;
            std::int16_t LineNumber;
            std::string Lot;
            rt::Variant ExpirationDate;
            double QuantityInit;
            clsDocumentItem::StoredMark Mark;
        };
        std::vector<Line> lines;
    };
    LinesState saveState() const;
    void restoreState(const LinesState& state);
    // Marks every line of the list deleted, in one transaction.
    void RemoveDelete();
    // Appends one new line per row of the line-import staging table.
    void LoadImport();

    std::shared_ptr<clsDocumentItem> addLoaded(std::string& key) override { return Add(key); }

    std::string className() const override { return "clsDocumentItems"; }
    const rt::MemberTable& memberTable() const override;

private:
    // Whether a save into `documentID` changes the line at position n (from 1).
    bool saveChanges(const clsDocumentItem& line, std::int32_t n, std::int32_t documentID) const;
    static LinesState::Line stateOf(const std::shared_ptr<clsDocumentItem>& line);

    std::int32_t moduleID_ = 0;
    // The document the list last loaded or saved.
    std::int32_t storedDocumentID_ = 0;
};

}  // namespace model
