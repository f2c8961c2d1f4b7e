// The module parameters that a documents module is set up with: section, key, caption,
// default value (empty for none) and hidden flag, in catalogue order.
#include "host/ModuleParameterCatalogue.h"

#include <array>

namespace document {
namespace {

// Section, key, caption, default, hidden flag.
constexpr std::array<ModuleParameterDefault, kModuleParameterCount> kParameters = {{
    {"Folio", "ShowFolio", "Mostrar Folio", "1", "-1"},
    {"Folio", "ShowSerie", "Mostrar Serie", "0", "-1"},
    {"Folio", "FolioMandatory", "Folio Obligatorio", "0", "-1"},
    {"Folio", "FolioFormat", "Formato de Folio", "", "-1"},
    {"Folio", "ActivateInvoiceDigital", "Activar Comprobante Fiscal", "0", "-1"},
    {"Folio", "AutogenerateNextFolio", "Asignar Folio siguiente automaticamente", "0", "-1"},
    {"Parámetro", "DefaultDepotID", "Sucursal predeterminada", "0", "-1"},
    {"Parámetro", "DefaultCostCenterID", "Sucursal predeterminada", "0", "-1"},
    {"Columnas", "ItemComments", "Comentarios", "0", "0"},
    {"Columnas", "ItemCostCenterID", "Centro de Costo", "0", "0"},
    {"Columnas", "ItemCostPrice", "Costo", "0", "0"},
    {"Columnas", "ItemAmountWithTax", "Total con impuestos", "0", "0"},
    {"Columnas", "ItemCurrencyID", "Moneda", "0", "0"},
    {"Columnas", "ItemDate", "Fecha", "0", "0"},
    {"Columnas", "ItemDepotID", "Almacén", "0", "0"},
    {"Columnas", "ItemDescription", "Descripción", "1", "0"},
    {"Columnas", "ItemDiscountAmount", "Importe descuento", "0", "0"},
    {"Columnas", "ItemDiscountPerc", "Descuento", "1", "0"},
    {"Columnas", "ItemExpenseTypeID", "Tipo de Gasto", "0", "0"},
    {"Columnas", "ItemIsBusinessOperation", "Operación", "0", "0"},
    {"Columnas", "ItemIsConsigned", "Consignación", "0", "0"},
    {"Columnas", "ItemLot", "Lote", "0", "0"},
    {"Columnas", "ItemMustBeDelivered", "Entregar", "0", "0"},
    {"Columnas", "ItemPosition", "Posición", "0", "0"},
    {"Columnas", "ItemProductKey", "Clave", "1", "0"},
    {"Columnas", "ItemProductStock", "Ver disponibilidad", "0", "0"},
    {"Columnas", "ItemProductSupplierKey", "Clave Proveedor", "0", "0"},
    {"Columnas", "ItemQuantity", "Cantidad", "1", "0"},
    {"Columnas", "ItemQuantityInventory", "Cant. Presente", "0", "0"},
    {"Columnas", "ItemRack", "Rack", "0", "0"},
    {"Columnas", "ItemRate", "Tipo de Cambio", "0", "0"},
    {"Columnas", "ItemRecoveringDate", "Fecha de Recuperación", "0", "0"},
    {"Columnas", "ItemSerialNumber", "Número de Serie", "0", "0"},
    {"Columnas", "ItemSupplierBusinessEntityID", "Proveedor", "0", "0"},
    {"Columnas", "ItemTaxPerc", "Impuesto", "1", "0"},
    {"Columnas", "ItemTaxTypeID", "Tipo Impuesto", "1", "0"},
    {"Columnas", "ItemIEPS", "IEPS", "0", "0"},
    {"Columnas", "ItemTotal", "Total", "1", "0"},
    {"Columnas", "ItemTotalWithDiscount", "Total menos descuento", "0", "0"},
    {"Columnas", "ItemUnit", "Unidad", "1", "0"},
    {"Columnas", "ItemUnitPrice", "P. Unitario", "1", "0"},
    {"Columnas", "ItemCuentaPredial", "Cuenta Predial", "0", "0"},
    {"Componentes", "Campaign", "Campaña", "0", "0"},
    {"Componentes", "CostCenter", "Centro de Costo", "1", "0"},
    {"Componentes", "DateDelivery", "Fecha de Entrega", "0", "0"},
    {"Componentes", "ExpressDelivery", "Entrega Express", "0", "0"},
    {"Componentes", "Depot", "Almacén/Sucursal", "1", "0"},
    {"Componentes", "Discount", "Descuento Global", "1", "0"},
    {"Componentes", "Legend", "Leyenda", "0", "0"},
    {"Componentes", "MultipleCurrency", "Divisa", "0", "0"},
    {"Componentes", "MultipleLanguage", "Idioma", "0", "0"},
    {"Componentes", "Project", "Proyecto", "1", "0"},
    {"Componentes", "RetentionGlobalEarning", "Total Retención ISR ", "0", "0"},
    {"Componentes", "RetentionGlobalTax", "Total Retención IVA", "0", "0"},
    {"Componentes", "SalesRep", "Vendedor", "0", "0"},
    {"Componentes", "ShowAdditionalInfo", "Pestaña Información adicional", "0", "0"},
    {"Documento", "ShowTransportTab", "Pestaña Transporte", "0", "0"},
    {"Documento", "ShowApointmentTab", "Pestaña Cita", "0", "0"},
    {"Documento", "ShowDeliveryTab", "Pestaña Entrega", "0", "0"},
    {"Componentes", "ShowAddressDelivery", "Dirección de Entrega", "0", "0"},
    {"Componentes", "ShowDateDocDelivery", "Fecha Entrega Documento", "0", "0"},
    {"Componentes", "ShowPartialities", "Parcialidades", "0", "0"},
    {"Componentes", "ShowPaymentTerms", "Condición de pago", "1", "0"},
    {"Componentes", "ShowRate", "Tipo de Cambio", "0", "0"},
    {"Componentes", "ShowRefCustomer", "Referencia Pago", "0", "0"},
    {"Componentes", "ShowTenderList", "Licitación", "0", "0"},
    {"Componentes", "StatusExtra", "Estatus Extra", "0", "0"},
    {"Componentes", "Title", "Título", "1", "0"},
    {"Componentes", "Totals", "Totales", "1", "0"},
    {"Componentes", "Vehicle", "Vehículo", "0", "0"},
    {"Componentes", "Zone", "Zona", "0", "0"},
    {"Componentes", "RequestSaleToBeInvoiced", "Solicitar Factura", "0", "0"},
    {"Componentes", "ShowProductImport", "Pedimento ", "0", "0"},
    {"Componentes", "ShowPaymentCondition", "Forma de pago", "0", "0"},
    {"Componentes", "ShowPeriodFromTo", "Fechas Inicio/Fin", "0", "0"},
    {"Componentes", "ShowSupplierInvoiceDate", "Fecha y Folio Factura Proveedor", "0", "0"},
    {"Componentes", "ShowTransportInChargeOf", "Contacto a cargo de Transporte", "0", "0"},
    {"Componentes", "Validated", "Validado", "0", "0"},
    {"Componentes", "Custom1Caption", "Campo de Texto Personalizado 1", "", "0"},
    {"Componentes", "Custom2Caption", "Campo de Texto Personalizado 2", "", "0"},
    {"Componentes", "Custom3Caption", "Campo de Texto Personalizado 3", "", "0"},
    {"Componentes", "Custom4Caption", "Campo de Texto Personalizado 4", "", "0"},
    {"Componentes", "chkCustom1", "Palomita Personalizada 1", "", "0"},
    {"Componentes", "DateCustom1", "Fecha Personalizada 1", "", "0"},
    {"Menu", "GenerateDelivery", "Generar Entrega", "0", "0"},
    {"Menu", "CopyToInvoice", "Copiar a Factura", "0", "0"},
    {"Menu", "CopyToPurchaseOrder", "Copiar a Orden de compra", "0", "0"},
    {"Menu", "CopyToQuote", "Copiar a Cotización", "0", "0"},
    {"Menu", "CopyToSale", "Copiar a Venta", "0", "0"},
    {"Menu", "CopyToOrder", "Copiar a Pedido", "0", "0"},
    {"Menu", "CreateOutSupplies", "Crear Salida de Insumos", "0", "0"},
    {"Menu", "CreateProductionOrder", "Crear Orden producción", "0", "0"},
    {"Menu", "CreateStoreEntrance", "Crear Entrada de Producto Terminado", "0", "0"},
    {"Menu", "ExportExcelFile", "Exportar a Archivo Excel", "0", "0"},
    {"Menu", "FunctionToEndProduction", "Terminar producción", "0", "0"},
    {"Menu", "FunctionToStartProduction", "Iniciar producción", "0", "0"},
    {"Menu", "HeaderFooter", "Encabezado/Pie de Página", "0", "0"},
    {"Menu", "ImportExcelFile", "Importar Archivo Excel", "0", "0"},
    {"Menu", "OpenAttachedFiles", "Mostrar Archivos Adjuntos", "0", "0"},
    {"Menu", "OpenCalculator", "Calculadora", "0", "0"},
    {"Menu", "OpenComments", "Comentarios", "0", "0"},
    {"Menu", "OpenEvaluation", "Evaluación de Oportunidad", "0", "0"},
    {"Menu", "Payment", "Pagos", "0", "0"},
    {"Menu", "ShowAdditionalInformation", "Información adicional", "0", "0"},
    {"Menu", "ShowPrintBarcode", "Imprimir código de barras", "0", "0"},
    {"Menu", "Commission", "Comisiones", "0", "0"},
    {"Menu", "SendContractPaymentTerm", "Enviar condiciones comerciales", "0", "0"},
    {"Menu", "ShowBuyOrderTab", "Herramienta de compra", "0", "0"},
    {"Parámetro", "DocRecipient", "Recipiente", "", "0"},
    {"Parámetro", "DocumentName", "Nombre Documento", "Documento", "0"},
    {"Parámetro", "DocumentNameNew", "Nombre Nuevo Documento", "Nuevo Documento", "0"},
    {"Parámetro", "DocumentTypeID", "Tipo de Documento", "", "0"},
    {"Parámetro", "FinancialAffectation", "Afectación en Banco", "0", "0"},
    {"Parámetro", "PrimaryKey", "Llave primaria", "", "0"},
    {"Parámetro", "QuerySummary", "Consulta Documento", "", "0"},
    {"Parámetro", "StockAffectation", "Afectación Inventario", "0", "0"},
    {"Parámetro", "TableName", "Tabla", "docDocument", "0"},
    {"Parámetro", "WindowState", "Estado del formulario", "0", "0"},
    {"Parámetro", "CashFlowCoef", "Coeficiente de flujo", "0", "0"},
    {"Parámetro", "SyncDocumentToAzure", "Sincronizar con Azure", "", "0"},
    {"Parámetro", "PaymentTermContractTitle", "Título email param. 'Condiciones comercial'", "", "0"},
    {"Documento", "CreateDocQuotationDLLFunction", "Cotizador personalizado (DLL.Function)", "", "0"},
    {"Filtros", "DepotFilter", "Filtro Almacén/Sucursal", "", "0"},
    {"Filtros", "DescriptionFilter", "Filtro Descripción de producto", "", "0"},
    {"Filtros", "RecipientFilter", "Filtro Recipiente", "", "0"},
    {"Filtros", "SalesRepFilter", "Filtro Vendedor", "", "0"},
    {"Filtros", "FinancialEntityFilter", "Filtro Cuentas bancarias", "", "0"},
    {"Filtros", "StatusExtraComboGroup", "Filtro StatusExtra (ComboGroup)", "", "0"},
    {"Filtros", "CustomCbo", "Lista personalizada (ComboGroup)", "", "0"},
    {"Filtros", "SQLCustomCbo", "Lista personalizada (SQL)", "", "0"},
    {"Filtros", "LimitProductsToCatalog", "Limitar productos al catálogo", "0", "0"},
    {"Filtros", "ExpenseFilter", "Filtro Tipos de gasto", "", "0"},
    {"Datos obligatorios", "MandatoryDateDelivery", "Fecha de Entrega", "0", "0"},
    {"Datos obligatorios", "MandatorySalesRep", "Vendedor", "0", "0"},
    {"Funcionalidad", "AlwaysDeliver", "Marcar partida como 'Entregar'", "0", "0"},
    {"Funcionalidad", "IsConsigned", "Marcar partida como 'Consignada'", "0", "0"},
    {"Funcionalidad", "DeliveryHours", "Tiempo de entrega (Hrs)", "", "0"},
    {"Funcionalidad", "AutoCalculateDateDelivery", "Calcular fecha de entrega", "0", "0"},
    {"Documento", "BlockAmountDiscount", "Bloquear descuento por línea", "0", "0"},
    {"Documento", "BlockUnitPrice", "Bloquear precio unitario", "0", "0"},
    {"Documento", "CheckOverdueSalesValidation", "Verificar documentos vencidos", "0", "0"},
    {"Funcionalidad", "CreditLimitCoef", "Verificar límite de crédito", "0", "0"},
    {"Funcionalidad", "ShowAuthorization", "Manejo de autorizaciones (1/2)", "0", "0"},
    {"Funcionalidad", "AllowAnyUserEdit", "Documento editable para todos", "1", "0"},
    {"Funcionalidad", "AllowChangeBusinessEntity", "Editar empresa de un módulo exterior", "1", "0"},
    {"Funcionalidad", "AllowChangeDateDelivery", "Editar 'Fecha de Entrega'", "1", "0"},
    {"Funcionalidad", "AllowCopyToMultipleDocument", "Copia de uno a varios", "0", "0"},
    {"Funcionalidad", "AssignLotToEachItem", "Asignación automática de lote", "0", "0"},
    {"Funcionalidad", "CreateNewProduct", "Proponer crear nuevo producto si no existe", "1", "0"},
    {"Contabilidad", "AccountingCatalog", "Catálogo Contable", "0", "0"},
    {"Contabilidad", "AccountingPoliza", "Creación de Póliza", "0", "0"},
    {"Contabilidad", "AccountingPolizaFinancial", "Creación de Póliza de Ingreso/Egreso", "1", "0"},
    {"Parámetro", "XMLRecibido", "XML Recibido", "0", "0"},
    {"Parámetro", "GroupDocument", "Grupo de documentos", "0", "0"},
    {"Parámetro", "CostAffectation", "Afectación Costo", "0", "0"},
    {"Otro", "TableExtraFields", "Tabla Campos Extras", "docDocumentExt", "0"},
}};

}  // namespace

// Hands out the one constant table by reference: nothing is copied, the reference holds for the
// whole run, and a row's index is its place in catalogue order. The array's size is fixed by
// kModuleParameterCount, so the constant and the rows must change together. One row too many does
// not compile, but one row too few does, and leaves a last row of five null pointers, which must
// not be turned into string views. Adding a 157th row therefore means raising the constant to 157
// in the same change.
const std::array<ModuleParameterDefault, kModuleParameterCount>& ModuleParameterCatalogue() {
    return kParameters;
}

// Joins one catalogue row into its setup line, appending each item with its own leading separator.
// The five arguments come in the order of the fields of ModuleParameterDefault, which is not the
// order of the output, where Hide stands before the caption. All five have the same type, so two
// swapped arguments still compile. For example "Folio", "ShowSerie", "Mostrar Serie", "0", "-1"
// ends in "Section=Folio, ParameterKey=ShowSerie, Hide=-1, ParameterCaption=Mostrar Serie,
// Value=0". The views are only read during the call, and none of them may be built from a null
// pointer.
std::string BuildModuleParameterStatement(std::string_view Section, std::string_view ParameterKey,
                                          std::string_view ParameterCaption, std::string_view Value,
                                          std::string_view Hide) {
    // Joined as they are: the host's applier binds each value, so nothing is quoted here.
    std::string s;
    // Only a size hint to spare reallocations; the string still grows when it is too low. The
    // fixed pieces below add up to 150 characters with the Value item and 142 without it, so 160
    // leaves 10 or 18 for Section and Hide, which are not counted in the sum. "Folio" with "-1"
    // takes 7 and fits; "Datos obligatorios" with "0" takes 19 and may make the string grow once.
    // The key counts twice because it is written twice. The sizes are in bytes, so accented
    // letters are counted at their stored length.
    s.reserve(160 + ParameterKey.size() * 2 + ParameterCaption.size() + Value.size());
    // The condition part names the row by module and key. {ModuleID} is literal text here, braces
    // included: this function knows no module, so the same line serves whichever module the
    // placeholder is later filled with. The key stands between single quotes in this place only;
    // the quote opened here is closed by the next fixed piece, so the two pieces must be changed
    // together.
    s += "Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='";
    s += ParameterKey;
    // Closes the quoted key, then begins the list of items. ModuleID and ParameterKey are given
    // again as items although the condition already holds them, so the list is complete by itself
    // and does not depend on the condition.
    s += "', ModuleID={ModuleID}, Section=";
    s += Section;
    // The second copy of the key goes in without quotes, like the other items. For the FolioFormat
    // row the line holds ParameterKey='FolioFormat' in the condition and ParameterKey=FolioFormat
    // here.
    s += ", ParameterKey=";
    s += ParameterKey;
    // The flag is written as the text it has in the table, "-1" or "0", with no conversion to a
    // number or a Boolean.
    s += ", Hide=";
    s += Hide;
    // The caption is not trimmed or altered. The caption "Total Retención ISR " keeps its final
    // blank, so its line reads "ParameterCaption=Total Retención ISR , Value=0", and the quotes
    // inside the caption of PaymentTermContractTitle stay as they are. Items are parted by a comma
    // and a blank alone, so a new caption that held this pair would look like the start of another
    // item.
    s += ", ParameterCaption=";
    s += ParameterCaption;
    // The test is for an empty text, not for zero: a default of "0" is written as ", Value=0", as
    // for ShowSerie, while FolioFormat, whose default is "", gets no Value item and its line ends
    // after the caption. Leaving the item out keeps "no default given" distinct from a default
    // that is given. A default of one blank would count as given.
    if (!Value.empty()) {
        s += ", Value=";
        s += Value;
    }
    // No separator has to be cut off, whether or not the Value item was added, because each item
    // brought its own in front. The result owns its characters and stays valid after the argument
    // texts are gone.
    return s;
}

}  // namespace document
