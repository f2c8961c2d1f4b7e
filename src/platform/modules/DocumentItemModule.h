// The suite's document-item module ("Varnok.clsMain"): it is handed one line of a document as the
// pair text of ItemPairText (property Value), lets the user edit it when asked to
// ExecuteFunction("EditItem"), and leaves the edited line in Value. BaltrumLib and ModuleID are
// kept as set. What the module's window does is left to the installed DocumentItemScreen: the line
// editor of the window kit, or a test's scripted answers; without one Value stays as it was. Every
// call is recorded, in order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace modules {

inline constexpr const char* kDocumentItemProgId = "Varnok.clsMain";

class DocumentItemModule;

class DocumentItemScreen {
public:
    virtual ~DocumentItemScreen() = default;
    // The edit of the line in `value`; the text to leave in Value (the same text when cancelled).
    virtual std::string editItem(DocumentItemModule& module, const std::string& value) = 0;
};

// Installs the screen every module object uses from now on; returns the previous one.
std::shared_ptr<DocumentItemScreen> setDocumentItemScreen(std::shared_ptr<DocumentItemScreen> screen);
std::shared_ptr<DocumentItemScreen> documentItemScreen();

class DocumentItemModule : public rt::Object {
public:
    rt::Variant value(const std::string& name) const;
    std::string className() const override { return "clsMain"; }
    // Any property (Get, Let, Set) and ExecuteFunction(name); only "EditItem" does something.
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override;

private:
    std::map<std::string, rt::Variant> values_;  // folded name -> value
};

// The calls the module objects received, oldest first: "Varnok.clsMain: ModuleID = 21",
// "Varnok.clsMain: Set BaltrumLib", "Varnok.clsMain: ExecuteFunction(EditItem)".
std::vector<std::string> documentItemCalls();
void clearDocumentItemCalls();

// A test's stand-in for the window: records the text each edit received and answers the queued
// texts in order (no answer left: the text as received).
class ScriptedDocumentItemScreen : public DocumentItemScreen {
public:
    void addAnswer(std::string text) { answers_.push_back(std::move(text)); }
    const std::vector<std::string>& received() const noexcept { return received_; }
    std::string editItem(DocumentItemModule& module, const std::string& value) override;

private:
    std::vector<std::string> answers_;
    std::vector<std::string> received_;
};

// Registers the ProgID with the class registry of this process again (a test may have replaced it).
void registerDocumentItemModule();

}  // namespace modules
