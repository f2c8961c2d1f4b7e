// The documents the editor's save makes from the saved document (src/generation: the quarantine
// transfer, the production document, the load document), the quotation plug-in's hand-over and
// save step, and the load date asked before the save. The steps run inside the window's save
// transaction: a failure raises and rolls the whole save back; what they have to tell the user
// is kept and shown once the save has committed.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace editor {

class EditorCalls;
class EditorPanel;

class GenerationController : public QObject {
public:
    GenerationController(EditorPanel& panel, EditorCalls& calls);

    // The quotation plug-in named by FunctionName ("Plugin.Function") on the open document.
    void CreateDocQuotation(const std::string& FunctionName);
    // Save steps (they raise on failure).
    void CreateTransferToCuarentineBasedOnDamaged();
    void CreateProductionFromQuotation(std::int32_t DocumentID, std::int32_t DestinationDocumentID);
    void RunCreateQuotationProducts();
    void CreateLoadFromGoodItems(std::int32_t SourceDocumentID);
    // Before the save's transaction opens: the load date, when the load step will run.
    void SaveStarting();
    // After the save: what the steps had to tell, shown once it committed; dropped otherwise.
    void showGenerationMessages();
    void dropGenerationState();

private:
    EditorPanel& p_;
    EditorCalls& c_;
    // The load date chosen before the save (none: not asked or cancelled) and the messages shown
    // once the save has committed.
    std::optional<rt::Variant> loadDate_;
    std::vector<std::string> generationMessages_;
};

}  // namespace editor
