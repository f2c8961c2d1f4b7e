// One line of a document: a docDocumentItem row (92 standard columns plus the module's extra
// line columns), the working values the editor and the CFDi code fill, and the line's CFDi tax
// nodes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/Record.h"

namespace engine {
class Recordset;
}

namespace model {

class clsDocumentTaxDetails;
class clsExtraFields;

class clsDocumentItem : public RecordOf<clsDocumentItem> {
public:
    // Provided apart: a line made by make_shared is then not zeroed whole before its members
    // take their initial values (each member has one).
    clsDocumentItem();

    // ---- Standard columns, in Value order ----------------------------------------------------
    std::int32_t DocumentItemID = 0;
    std::int32_t AltID = 0;
    std::int32_t DocumentID = 0;
    rt::Variant DateItem;
    double Quantity = 0;
    double QuantityInventory = 0;
    std::int32_t ProductID = 0;
    std::string Description;
    double DiscountPerc = 0;
    std::int16_t TaxTypeID = 0;
    double TaxPerc = 0;
    double RetentionPerc = 0;
    double UnitPrice = 0;
    double Total = 0;
    bool MustBeDelivered = false;
    double CostPrice = 0;
    std::string Comments;
    std::string SerialNumber;
    std::string Lot;
    rt::Variant ExpirationDate;
    std::string Rack;
    std::string Position;
    std::string Level;
    std::int16_t LineNumber = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    std::int32_t DeliverDocumentItemID = 0;
    bool ApplyGlobalDiscount = false;
    std::string DescriptionJustifyOrigin;
    std::string ProductKey;
    std::string ProductSupplierKey;
    std::int32_t CostCenterID = 0;
    std::int32_t SupplierBusinessEntityID = 0;
    std::int32_t ExpenseTypeID = 0;
    std::int32_t RetentionTypeID = 0;
    rt::Variant BeginDate;
    rt::Variant EndDate;
    rt::Variant RealBeginDate;
    rt::Variant RealEndDate;
    std::int32_t StatusID = 0;
    std::int32_t ContactEmployeeID = 0;
    std::int32_t AssistantEmployeeID = 0;
    std::int32_t WorkAreaID = 0;
    std::int32_t ColorMixDocumentID = 0;
    bool IsConsigned = false;
    rt::Variant RecoveringDate;
    double DeductiblePerc = 0;
    bool IsBusinessOperation = false;
    double Refund = 0;
    std::int32_t CurrencyID = 0;
    std::int32_t DepotID = 0;
    std::int32_t EmployeeContactID = 0;
    std::string QuotationData;
    rt::Variant SynchronizedOn;
    std::string EAN13Code;
    double DiscountAmount = 0;
    double TotalWithDiscount = 0;
    double DiscountSalePrice = 0;
    double ProductStock = 0;
    double Damaged = 0;
    double Exento = 0;
    double Gravado = 0;
    std::int16_t PayrollTypeID = 0;
    std::string Unit;
    double IEPSPerc = 0;
    std::string ExpenseName;
    std::string SupplierName;
    std::int32_t FinancialEntityID = 0;
    std::int32_t ProductImportID = 0;
    std::string Pedimento;
    std::string PayrollType;
    std::int32_t SourceDocumentID = 0;
    std::string MatrixKey1;
    std::string MatrixKey2;
    std::string Addenda1;
    std::string Addenda2;
    std::string Addenda3;
    std::string Addenda4;
    std::string Addenda5;
    std::string Addenda6;
    std::string CuentaPredial;
    double Cuota = 0;
    bool CuotaIVAsIEPS = false;
    std::int32_t AlumnoContactID = 0;
    std::string AlumnoContactName;
    std::string RFCPago;
    double TotalCost = 0;
    double IEPSAmount = 0;
    double IVABase = 0;
    double IEPSNoDesglosado = 0;
    double CoefUnit = 0;
    double AmountWithTax = 0;

    // ---- Working values (not Value columns) --------------------------------------------------
    // A flag that tells the list holding the line when it is set (so that the list's save finds
    // the line without visiting every line). Reads and writes as a bool.
    class DirtyMark {
    public:
        explicit DirtyMark(clsDocumentItem& line) noexcept : line_(line) {}
        DirtyMark(const DirtyMark&) = delete;
        DirtyMark& operator=(const DirtyMark&) = delete;
        DirtyMark& operator=(bool on) noexcept {
            if (on && !on_) line_.tellWatcher();
            on_ = on;
            return *this;
        }
        operator bool() const noexcept { return on_; }

    private:
        clsDocumentItem& line_;
        bool on_ = false;
    };
    // Set by the code that changes the line (a new line, a tool); the list's save writes every
    // column of a marked line even when its values read as stored (mustBeWritten).
    DirtyMark isDirty{*this};
    std::string ProductKeyXML;
    double ISRRetenidoPerc = 0;
    double IVARetenidoPerc = 0;
    std::string NumSeries;
    std::string NumLotes;
    bool CreateNewProduct = false;
    std::int16_t ProductTypeID = 0;
    double QuantityInit = 0;
    std::string ClaveProdServ;
    std::string ClaveUnidad;
    double Descuento = 0;
    std::int16_t NumDecimalesConceptos = 0;
    std::int16_t NumDecimalesMoneda = 0;
    double Importe = 0;
    double DescuentoMonto = 0;
    double Cantidad = 0;
    double DescuentoTasa = 0;
    double DesuentoBase = 0;
    double ImporteConDescuento = 0;
    double ImporteBaseIVA = 0;

    static constexpr int kStandardColumns = 92;
    static constexpr int kExtraSlots = 20;

    // The line's transferred and withheld CFDi tax nodes, each created on first use.
    std::shared_ptr<clsDocumentTaxDetails> ImpuestosTrasladados();
    std::shared_ptr<clsDocumentTaxDetails> ImpuestosRetenidos();
    void setImpuestosTrasladados(std::shared_ptr<clsDocumentTaxDetails> list);
    void setImpuestosRetenidos(std::shared_ptr<clsDocumentTaxDetails> list);

    // ---- Extra line columns -------------------------------------------------------------------
    // The module whose extra line column definitions this line's Value resolves through (0: none).
    std::int32_t ModuleID() const noexcept { return moduleID_; }
    void setModuleID(std::int32_t moduleID);
    // The value held in an extra slot (1 to 20); empty when never set.
    const rt::Variant& extraSlot(int slot) const;

    // ---- Database ------------------------------------------------------------------------------
    // Writes the line's row in one transaction (with the product it creates, when asked) and
    // takes back its DocumentItemID. Guarded: a failure is shown in a message box titled
    // "DocumentItem.Save", nothing of the save stays in the database and the line keeps the
    // ids it had.
    void Save();
    // The same without the guard: a failure rolls back, restores the ids and raises. With an
    // insertion cursor (an open "... WHERE [DocumentItemID] is Null" recordset of the line list's
    // save) a new line's row is added to it, inside the caller's transaction; `cursorColumns`,
    // kept by the caller for the cursor's life, lets a new row leave columns at their defaults
    // (Record::writeNewRow).
    struct SaveSettings {
        bool useSerialNumbers = false;
        bool useLots = false;
    };
    static SaveSettings readSaveSettings();
    void saveRow(const SaveSettings& settings, engine::Recordset* insertCursor = nullptr,
                 NewRowColumns* cursorColumns = nullptr);
    // Reads the row of DocumentItemID (nothing when it is 0 or below).
    void Load();

    // ---- Change mark ----------------------------------------------------------------------------
    // A save writes a line only when it must: a line without a stored row (never loaded or saved,
    // or an id of 0 or below), one marked isDirty, one that creates its product at the save, or
    // one marked changed (a value written through setValue or assign that differs from the one it
    // held, a renumbering, a lot given at the save, or code that calls markChanged). Of a line
    // marked changed only the columns whose values differ from its stored image are written.
    bool mustBeWritten() const;
    // Takes the line's values as those of its stored row and clears isDirty and the change mark.
    void markStored();
    // The mark itself, kept and put back around a save that may be rolled back.
    struct StoredMark {
        StoredImage image;
        bool changed = false;
        bool dirty = false;
    };
    StoredMark storedMark() const { return {storedImage(), changed(), isDirty}; }
    void setStoredMark(const StoredMark& mark);
    // Marks the row of DocumentItemID deleted with the current time and user.
    void Delete();
    // The factor between the product's fiscal unit and the line's unit (1 when none is known).
    double GetCoefUnit();
    // Breaks the line's taxes down into its CFDi tax nodes and adds them into the document's.
    void LoadImpuestos(const std::shared_ptr<clsDocumentTaxDetails>& ImpuestosBases,
                       const std::shared_ptr<clsDocumentTaxDetails>& DocumentImpuestosRetenidos,
                       const std::shared_ptr<clsDocumentTaxDetails>& DocumentImpuestosTrasladados,
                       bool DesglosarIEPSCliente);
    // The same without the guard, for callers that report failures themselves.
    void breakDownTaxes(clsDocumentTaxDetails& bases, clsDocumentTaxDetails& documentRetenidos,
                        clsDocumentTaxDetails& documentTrasladados, bool desglosarIEPSCliente);
    // SAT tax code of a tax name: "ISR" 001, "IVA" 002, "IEPS" 003, any other "0".
    static std::string GetClaveImpuesto(const std::string& taxName);

    static const Columns<clsDocumentItem>& columns();
    std::string className() const override { return "clsDocumentItem"; }
    const rt::MemberTable& memberTable() const override;

protected:
    bool hasExtraColumns() const override { return extraFields_ != nullptr; }
    bool readExtra(const ColumnSet::Index& index, rt::Variant& out) const override;
    bool writeExtra(const ColumnSet::Index& index, const rt::Variant& value) override;
    // The extra columns (one hash for all), NumSeries and NumLotes.
    void imageExtras(std::vector<std::uint64_t>& out) const override;

private:
    // isDirty for late-bound callers.
    bool dirtyMark() const noexcept { return isDirty; }
    void setDirtyMark(bool on) noexcept { isDirty = on; }
    // The slot (1 to 20) an index addresses among the extra columns, or 0.
    int extraSlotFor(const ColumnSet::Index& index) const;

    std::array<rt::Variant, kExtraSlots + 1> extra_;
    std::int32_t moduleID_ = 0;
    std::shared_ptr<clsExtraFields> extraFields_;
    std::shared_ptr<clsDocumentTaxDetails> trasladados_;
    std::shared_ptr<clsDocumentTaxDetails> retenidos_;
};

}  // namespace model
