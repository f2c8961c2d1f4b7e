// The ordered lines of one document: loaded with their joined names and product tax data,
// inserted at any position under new-record keys, numbered and saved as one unit, soft-deleted
// as a whole, and imported from the line-import staging table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/RecordList.h"
#include "model/clsDocumentItem.h"

namespace model {

class clsDocumentItems : public RecordList<clsDocumentItem> {
public:
    clsDocumentItems() = default;
    ~clsDocumentItems() override;
    clsDocumentItems(const clsDocumentItems&) = delete;
    clsDocumentItems& operator=(const clsDocumentItems&) = delete;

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
    // A save into the document the list last saved, with no line inserted or removed since and
    // no lots to give, reaches only the lines its change log holds (new lines, lines marked
    // changed or isDirty); any other save visits every line (the first after a Load too).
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

protected:
    void removed(clsDocumentItem& line) noexcept override;
    void clearing() noexcept override;

private:
    // Whether a save into `documentID` changes the line at position n (from 1).
    bool saveChanges(const clsDocumentItem& line, std::int32_t n, std::int32_t documentID) const;
    static LinesState::Line stateOf(const std::shared_ptr<clsDocumentItem>& line);
    // The lines a save into `documentID` must look at, each with its position (from 1), in list
    // order: those of the change log when it vouches for the rest, else every line.
    using Candidate = std::pair<const std::shared_ptr<clsDocumentItem>*, std::int32_t>;
    std::vector<Candidate> candidates(std::int32_t documentID) const;

    std::int32_t moduleID_ = 0;
    // The document the list last loaded or saved.
    std::int32_t storedDocumentID_ = 0;
    // The lines noted since the last save (new ones, and those marked changed or isDirty). Every
    // other line is as the last save left it unless visitAll_ says otherwise.
    ChangeLog changes_;
    // Set when lines may need the save without being in the log: after a Load, an insertion
    // before the last line, a removal (the numbers move), or a save rolled back.
    bool visitAll_ = true;
};

}  // namespace model
