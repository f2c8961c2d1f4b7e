// Lots and serial numbers of the editor's lines, the differences of an inventory count and the
// balance of type 43: the dialogs of the current line and the question that follows them, the
// lot collection of the load, and the save steps and check over the Qt-free logistics logic.
// The save steps run inside the window's save; what they changed in the lists is put back when
// the save rolls back, and the automatic lots' shortfall is told only once the save committed.
#pragma once

#include <QObject>
#include <memory>
#include <string>

namespace logistics {
struct TrackedDocument;
}

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class LotsSerialsController : public QObject {
public:
    LotsSerialsController(EditorPanel& panel, EditorState& state, EditorCalls& calls);
    ~LotsSerialsController() override;

    // The lot and serial dialogs of the current line, then the offer to set its quantity to what
    // they captured; the load's lot collection (the lines' Lots).
    void OpenLot();
    void OpenSerialNumber();
    void LoadLots();
    // The save steps (inside the window's save; they raise on failure) and the balance check.
    void SaveLots();
    void SaveSerialNumbers();
    void CalculateInventoryDifferences();
    bool ValidateBalancePerProduct();
    // The lists as they were before a save, put back when it rolls back; the shortfall of the
    // automatic lots told once it committed.
    void keepTrackingForRollback();
    void restoreTrackingAfterRollback();
    void tellLotShortfall();

private:
    logistics::TrackedDocument trackedDocument() const;

    struct TrackingRestore;
    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    std::shared_ptr<TrackingRestore> restore_;
    std::string shortfall_;
};

}  // namespace editor
