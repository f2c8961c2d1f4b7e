// The evaluation panel (Tag 13): five criteria of a sales opportunity scored 0 to 5, their total
// and the advice (UpdateEvaluationResult), kept in the record's docDocumentExtra row with its
// DocumentID. The lists are filled by the panel; their scores are written by the panel itself.
#pragma once

#include <array>

#include "panels/ui/SidePanel.h"

class QComboBox;
class QLabel;

namespace panels {

class ucEvaluation : public SidePanel {
    Q_OBJECT
public:
    explicit ucEvaluation(QWidget* parent = nullptr);

    // cboEvaluation[1] to [5]; [0] is unused.
    std::array<QComboBox*, 6> cboEvaluation{};
    QLabel* lblTotal = nullptr;
    QLabel* lblEvaluationResult = nullptr;

    void LoadData() override;
    void SaveData() override;
    // The five scores, as the snapshot compares them.
    std::string cadena() override;
    // Recomputes the total and the advice from the five lists.
    void UpdateEvaluationResult();
    // The score of criterion i (1 to 5): the position of its list, 0 for the empty item.
    int score(int i) const;

protected:
    std::string rowTable() const override { return "docDocumentExtra"; }
};

void registerEvaluationPanel();

}  // namespace panels
