/*
 * Asks the stamping library for the XML of three addenda kinds and hands each non-empty one on,
 * either into a list or into preview windows. ForEachAddendaText does the work for both: it sets
 * up the library objects, then asks and delivers one kind at a time. The provider class at the end
 * publishes the window command through the service table.
 */
#include "cfdi/AddendaPreview.h"

#include <exception>

#include "cfdi/AddendaPreviewWindowService.h"
#include "cfdi/WarnAddendaMandatoryFieldsNotOK.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/services/AddendaService.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/stamping/AddendaLibrary.h"
#include "platform/stamping/StampingLibrary.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Registry.h"

namespace cfdi {

void ForEachAddendaText(std::int32_t BusinessEntityID, std::int32_t DocumentID,
                        const std::function<void(const AddendaText&)>& each) {
    // Both registrations come before the CreateObject calls below, which ask for the classes by
    // name.
    fiscora::registerStampingLibrary();
    fiscora::registerAddendaLibrary();
    engine::Engine& eng = model::currentEngine();
    // The main class holds the engine the addenda class reads through until the end.
    rt::Variant library(rt::CreateObject("Fiscora.clsMain"));
    // shared_from_this needs an engine that a shared_ptr already owns.
    rt::setProperty(library, "BaltrumLib", rt::Variant(rt::ObjectRef(eng.shared_from_this())));
    rt::Variant addenda(rt::CreateObject("Fiscora.clsAddenda"));
    rt::letProperty(
        addenda, "OfficialNumber",
        rt::Variant(engine::textOf(eng.db().DLookup("OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID=?",
                                                    {rt::Variant(BusinessEntityID)}))));
    rt::letProperty(addenda, "BusinessEntityID", rt::Variant(BusinessEntityID));
    rt::letProperty(addenda, "DocumentID", rt::Variant(DocumentID));
    const struct {
        std::int16_t kind;
        const char* caption;
    } kinds[] = {{1, "Addenda"}, {2, "Complemento"}, {4, "Complemento Concepto"}};
    // Starts as an empty string and carries what GetAddenda leaves in its argument from one kind
    // to the next.
    rt::Variant message{std::string()};
    for (const auto& k : kinds) {
        rt::letProperty(addenda, "TipoModeloID", rt::Variant(k.kind));
        rt::Args args{message};
        const std::string xml = engine::textOf(rt::callMethod(addenda, "GetAddenda", args));
        message = args[0];
        // Delivered before the next kind is asked for, so a failure at kind 4 comes after the
        // texts of kinds 1 and 2 have been handed over. An exception from `each` ends the loop.
        if (!xml.empty()) each(AddendaText{k.caption, xml});
    }
}

std::vector<AddendaText> AddendaTexts(std::int32_t BusinessEntityID, std::int32_t DocumentID) {
    std::vector<AddendaText> texts;
    // The text passed in is a temporary of the loop, so the list keeps a copy.
    ForEachAddendaText(BusinessEntityID, DocumentID, [&](const AddendaText& t) { texts.push_back(t); });
    return texts;
}

// Reads the customer and the document from the window by property name, so it works with a window
// object that offers BusinessEntityID and ID.
void AddendaPreview(const rt::ObjectRef& window) {
    try {
        const rt::Variant w(window);
        const std::int32_t party = rt::CLng(rt::getProperty(w, "BusinessEntityID"));
        if (party == 0) {
            ui::showInfo("Tiene que escoger una empresa en la lista", "Previsualización de Addenda y Complemento");
            return;
        }
        const std::int32_t id = rt::CLng(rt::getProperty(w, "ID"));
        ForEachAddendaText(party, id, [](const AddendaText& t) {
            // The service is looked up for each text; this `window` is the service and hides the
            // parameter of the same name.
            if (auto* window = document::services().get<AddendaPreviewWindowService>())
                window->ShowAddendaPreview(t.caption, t.xml);
        });
    } catch (const std::exception& e) {
        model::showFailure("AddendaPreview", e);
    }
}

}  // namespace cfdi
namespace cfdi {

namespace {

class AddendaProvider final : public AddendaService {
public:
    bool WarnAddendaMandatoryFieldsNotOK(const rt::ObjectRef& window) override {
        // The cfdi:: prefix is needed: without it the name would find this method and call itself
        // without end.
        return cfdi::WarnAddendaMandatoryFieldsNotOK(window);
    }
    void AddendaPreview(const rt::ObjectRef& window) override { cfdi::AddendaPreview(window); }
};

}  // namespace

// The provider holds no state, so one shared instance can serve every caller.
void installAddendaProcedures() { document::services().set<AddendaService>(std::make_shared<AddendaProvider>()); }

}  // namespace cfdi
