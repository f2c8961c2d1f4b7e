// The suite's other modules, reached by ProgID for one operation each: business entities
// ("Orvast.clsmain"), customers, suppliers, contacts, employees, customs entries
// ("Lumetra.clsmain"), tenders and financial entities ("Drelmo.clsMain"). The documents module
// sets their properties, asks them to find a record by text (an id, 0 for none, -1 when the user
// closed the search) or calls OpenForm: a record id opens the record's view, 0 opens the window of
// a new record, whose key is read back afterwards (0 or less when nothing was saved) and, once
// saved, also comes back in the id passed by reference.
//
// Every object of these classes is a SiblingModule described by its kind (which members it has).
// What the module's windows do is left to the installed SiblingScreens: the interactive stand-ins
// of the window kit, or a test's scripted answers. Every call is recorded, in order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace modules {

// What one module offers.
struct SiblingModuleKind {
    std::string progId;                // "Contact.clsmain"
    std::string findMember;            // "FindContact", "" when the module has no search
    std::string keyProperty;           // the key of a new record read back ("ContactID")
    std::vector<std::string> presets;  // the fields a caller may preset for a new record
    std::string listSql;               // the records a search picks from: id, then text
    std::string title;                 // the record's name in the module's windows ("Contacto")
};

// The eight modules, in the order named above.
const std::vector<SiblingModuleKind>& siblingModuleKinds();
const SiblingModuleKind* siblingModuleKind(const std::string& progId);

class SiblingModule;

// The module's own windows.
class SiblingScreens {
public:
    virtual ~SiblingScreens() = default;
    // The search: an id, 0 when nothing matched, -1 when the user closed it without a choice.
    virtual std::int32_t find(SiblingModule& module, const std::string& text) = 0;
    // The record's view (modal: returns when it is closed).
    virtual void view(SiblingModule& module, std::int32_t id) = 0;
    // The window of a new record with the preset fields; the new key, 0 or less when not saved.
    virtual std::int32_t create(SiblingModule& module) = 0;
};

// Installs the screens every module object uses from now on; returns the previous ones.
// Without screens a search finds nothing and a new record is not saved.
std::shared_ptr<SiblingScreens> setSiblingScreens(std::shared_ptr<SiblingScreens> screens);
std::shared_ptr<SiblingScreens> siblingScreens();

class SiblingModule : public rt::Object {
public:
    explicit SiblingModule(const SiblingModuleKind& kind) : kind_(kind) {}

    const SiblingModuleKind& kind() const noexcept { return kind_; }
    // A property as last set (Empty when never set); names ignore case.
    rt::Variant value(const std::string& name) const;
    void setValue(const std::string& name, rt::Variant v);

    std::string className() const override { return "clsmain"; }
    // Any property (Get, Let, Set), the module's find member and OpenForm(ID[, DefaultTab[, Modal]]).
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override;

private:
    const SiblingModuleKind& kind_;
    std::map<std::string, rt::Variant> values_;  // folded name -> value
};

// The calls every module object received, oldest first: "Contact.clsmain: ModuleID = 4",
// "Contact.clsmain: Set BaltrumLib", "Contact.clsmain: FindContact(Ana) -> 0",
// "Contact.clsmain: OpenForm(0, 1, True) -> ContactID 9".
std::vector<std::string> siblingCalls();
void clearSiblingCalls();

// A test's stand-in for the windows: answers taken in order per module (a module without an
// answer left finds 0 and saves nothing); the views opened are recorded with the calls.
class ScriptedSiblingScreens : public SiblingScreens {
public:
    void addFind(const std::string& progId, std::int32_t answer) { finds_[fold(progId)].push_back(answer); }
    void addCreate(const std::string& progId, std::int32_t key) { creates_[fold(progId)].push_back(key); }
    std::int32_t find(SiblingModule& module, const std::string& text) override;
    void view(SiblingModule& module, std::int32_t id) override;
    std::int32_t create(SiblingModule& module) override;

private:
    static std::string fold(const std::string& s);
    static std::int32_t take(std::map<std::string, std::vector<std::int32_t>>& answers, const std::string& progId);
    std::map<std::string, std::vector<std::int32_t>> finds_;
    std::map<std::string, std::vector<std::int32_t>> creates_;
};

// Registers the eight ProgIDs with the class registry of this process (safe to call again).
void registerSiblingModules();

}  // namespace modules
