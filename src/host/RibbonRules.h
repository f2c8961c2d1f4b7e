// The document window's ribbon without the ribbon control: where a click goes, and the state
// (Visible, Enabled, Checked, Caption) of each control from the window's flags, the module's
// parameters and the panels. The window feeds its members in and applies what comes out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace document {

// What CancelDocument reads on a stamped document cancelled only in the books: it cancels the CFDi
// at the SAT.
inline constexpr const char* kCancelAtSatCaption = "Cancelar ante el SAT";

// The window members the state rules read.
struct RibbonWindowFacts {
    bool OpenFromExternalModule = false;
    bool CopyToQuote = false, CopyToPurchaseOrder = false, CopyToSale = false, CopyToOrder = false,
         CopyToInvoice = false;
    bool ImportExcelFile = false, ExportExcelFile = false, OpenCalculator = false, UseConsignation = false;
    bool Cancelled = false, Deleted = false, SendContractPaymentTerm = false;
    bool CreateProductionOrder = false, CreateStoreEntrance = false, CreateOutSupplies = false;
    bool ShowPrintBarcode = false, GenerateDelivery = false, HeaderFooter = false, OpenEvaluation = false;
    bool ShowBuyOrderTab = false, ShowAdditionalInformation = false;
    bool AllowEdit = false, UseSerialNumber = false, UseLot = false, ProductHasChanged = false;
    bool UseAuthorization = false, DocIsAuthorized = false, ProductToDeliver = false, ComissionTypeLPS = false;
    bool ShowAddenda = false, ShowAddendaPreview = false;
    bool CFDIEnabled = false;  // module-wide
    std::int32_t DefaultTab = 0, DocRecipient = 0, DocumentTypeID = 0, ID = 0, BusinessEntityID = 0;
    std::string PanelOpened, TableExtraFields, CFDIAnexo20;
};

// What the rules read beyond the window's members. Each answer may be missing (a panel the
// window does not carry, a member that fails): the rule statement that needs it is skipped and
// the property keeps its state.
class RibbonRuleSources {
public:
    virtual ~RibbonRuleSources();
    // GetNumericModuleParameter(key, window): 0 for a missing key.
    virtual std::int32_t numericParameter(std::string_view key) = 0;
    // ModuleParameters(key).ParameterValue.
    virtual std::optional<std::string> parameterValue(std::string_view key) = 0;
    // Visible of the panel with that Tag.
    virtual std::optional<bool> panelVisible(std::int32_t tag) = 0;
    // A Boolean member of a named panel ("ucGeneral", "GridHasRows"); refresh, when given, is
    // the by-reference argument of the editor's ProductUseSerialNumber / ProductUseLot.
    virtual std::optional<bool> panelMember(std::string_view panel, std::string_view member,
                                            const bool* refresh = nullptr) = 0;
    // The engine's RibbonMenusEditGroup.
    virtual std::optional<bool> ribbonEditGroupMode() = 0;
    // Whether the window's record is a stamped document cancelled only in the books, its CFDi still
    // valid at the SAT.
    virtual std::optional<bool> cancelledOnlyInBooks() = 0;
};

struct RibbonControlState {
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
    std::string Caption;
};

// The update of one control: its Id, parameter text and command name, and whether the ribbon
// bar is minimised; state holds the control's state and receives the new one.
void CommandBarsUpdate(std::int32_t id, std::string_view parameter, std::string_view commandName, bool ribbonMinimized,
                       const RibbonWindowFacts& facts, RibbonRuleSources& sources, RibbonControlState& state);

// Where a click goes.
struct RibbonClick {
    enum class Kind { Nothing, Customize, EditGroup, ToggleMinimized, Close, Command };
    Kind kind = Kind::Nothing;
    std::string command;  // for Command
};
// Fixed ids first; otherwise the ControlExecute found under "ID" & the parameter from its 21st
// character (controlExecute answers nothing for a key that is not there).
RibbonClick routeRibbonClick(std::int32_t id, std::string_view parameter,
                             const std::function<std::optional<std::string>(std::string_view key)>& controlExecute);

}  // namespace document
