/*
 * Describes the document editor's starting form as one constant table and gives it out in three
 * ways. editorForm hands over the table itself, editorFormControl finds a single row by name
 * through an index built on first use, and editorControls copies the rows into a new
 * EditorControls that rules and layout can then change. The table is constant, so row pointers
 * stay valid and every copy starts from the same state. A control's name is the key in both the
 * index and the copy, so it has to be unique.
 */
#include "editor/EditorForm.h"

#include <unordered_map>

namespace editor {

namespace {

using K = ControlKind;

// Header: the party and its left column from x 120 (labels) and 1320 (fields); the right column
// from x 7050 (labels) and 8500 (fields), rows 360 apart; the tab strip below; the footer, the
// totals and the balance panels at the bottom.
const std::vector<EditorFormControl> kForm = {
    // Title bar and folio.
    {"picTitle(0)", K::Picture, "", 0, 0, 9300, 375, "", "", true},
    {"lblTitleGeneral", K::Label, "picTitle(0)", 120, 75, 3300, 225, "General", "", true},
    {"imgStatusPaid", K::Image, "picTitle(0)", 3600, 60, 240, 240, "", "", true},
    {"lblStatusPaid", K::Label, "picTitle(0)", 3900, 75, 1300, 225, "", "", false},
    {"imgStatusDelivered", K::Image, "picTitle(0)", 5300, 60, 240, 240, "", "", true},
    {"lblStatusDelivered", K::Label, "picTitle(0)", 5600, 75, 1300, 225, "", "", false},
    {"lblComissions", K::Label, "picTitle(0)", 1500, 75, 2000, 225, "Falta asignar comisiones", "", false},
    {"lblCancelled", K::Label, "picTitle(0)", 7000, 30, 1150, 285, "CANCELADO", "", false},
    {"chkValidated", K::Check, "picTitle(0)", 8200, 60, 1050, 255, "Validado", "Validated@", true},
    {"lblFolio", K::Label, "", 9450, 90, 900, 225, "Serie/No.", "", true},
    {"cboFolioPrefix", K::Combo, "", 10440, 30, 900, 315, "", "|1FolioPrefix@", true},
    {"txtFolio", K::Text, "", 11400, 30, 2160, 315, "", "Folio@", true},

    // Left column of the header.
    {"lblBusinessEntityType", K::Label, "", 120, 480, 1150, 225, "Cliente", "", true},
    {"cboBusinessEntity", K::Combo, "", 1320, 420, 5040, 315, "", "|2BusinessEntityID@", true},
    {"cmdFindBusinessEntity", K::Button, "", 6360, 420, 330, 315, "...", "", true},
    {"cmdAddressDelivery", K::Button, "", 6690, 420, 330, 315, "D", "", true},
    // The party controls of depot and account documents, in the party's place.
    {"cboDepotFrom", K::Combo, "", 1320, 420, 2550, 315, "", "|2DepotIDFrom@", false},
    {"lblDepotTo", K::Label, "", 3920, 480, 450, 225, "A", "", false},
    {"cboDepotTo", K::Combo, "", 4420, 420, 2600, 315, "", "|2DepotIDTo@", false},
    {"cboFinancialEntity", K::Combo, "", 1320, 420, 5040, 315, "", "|2FinancialEntityID@", false},
    {"lblBusinessEntityDepot", K::Label, "", 120, 840, 1150, 225, "Sucursal", "", false},
    {"cboBusinessEntityDepot", K::Combo, "", 1320, 780, 5700, 315, "", "|2BusinessEntityDepotID@", false},
    {"lblTitle", K::Label, "", 120, 840, 1150, 225, "Título", "", true},
    {"txtTitle", K::Text, "", 1320, 780, 5700, 315, "", "Title@", true},
    {"picPeriodFromTo", K::Picture, "", 1320, 1140, 5700, 315, "", "", true},
    {"lblDateFrom", K::Label, "picPeriodFromTo", 0, 60, 900, 225, "Fecha Inicio", "", true},
    {"dtpDateFrom", K::Date, "picPeriodFromTo", 950, 0, 1800, 315, "", "DateFrom@", true},
    {"lblDateTo", K::Label, "picPeriodFromTo", 2900, 60, 800, 225, "Fecha Fin", "", true},
    {"dtpDateTo", K::Date, "picPeriodFromTo", 3800, 0, 1800, 315, "", "DateTo@", true},
    {"lblProductImport", K::Label, "", 120, 1560, 1150, 225, "Pedimento", "", true},
    {"cboProductImport", K::Combo, "", 1320, 1500, 5370, 315, "", "|2ProductImportID@", true},
    {"cmdOpenProductImport", K::Button, "", 6690, 1500, 330, 315, "...", "", true},
    {"lblTender", K::Label, "", 120, 1920, 1150, 225, "Licitación", "", true},
    {"cboTender", K::Combo, "", 1320, 1860, 5370, 315, "", "|2TenderID@", true},
    {"cmdOpenTender", K::Button, "", 6690, 1860, 330, 315, "...", "", true},

    // Right column of the header.
    {"picSupplierInvoice", K::Picture, "", 7200, 60, 6340, 345, "", "", false},
    {"lblSupplierInvoiceDate", K::Label, "picSupplierInvoice", 0, 60, 1250, 225, "Factura Pvd.", "", true},
    {"dtpSupplierInvoiceDate", K::Date, "picSupplierInvoice", 1300, 15, 1800, 315, "", "SupplierInvoiceDate@", true},
    {"lblSupplierInvoiceNumber", K::Label, "picSupplierInvoice", 3300, 60, 600, 225, "Folio", "", true},
    {"txtSupplierInvoiceNumber", K::Text, "picSupplierInvoice", 3950, 15, 2300, 315, "", "SupplierInvoiceNumber@",
     true},
    {"lblUUID(0)", K::Label, "", 7200, 480, 1250, 225, "UUID", "", false},
    {"lblUUID(1)", K::Label, "", 8500, 480, 5040, 225, "", "", false},
    {"lblSalesRep", K::Label, "", 7050, 480, 1400, 225, "Vendedor", "", true},
    {"cboSalesRep", K::Combo, "", 8500, 420, 5040, 315, "", "|2SalesRepContactID@", true},
    {"lblDepot", K::Label, "", 7050, 840, 1400, 225, "Almacén", "", true},
    {"cboDepot", K::Combo, "", 8500, 780, 5040, 315, "", "|2DepotID@", true},
    {"lblCostCenter", K::Label, "", 7050, 1200, 1400, 225, "Centro de costo", "", true},
    {"cboCostCenter", K::Combo, "", 8500, 1140, 5040, 315, "", "|2CostCenterID@", true},
    {"lblStatusExtra", K::Label, "", 7050, 1560, 1400, 225, "Status", "", true},
    {"cboStatusExtra", K::Combo, "", 8500, 1500, 5040, 315, "", "|2StatusExtraID@", true},
    {"lblProject", K::Label, "", 7050, 1920, 1400, 225, "Proyecto", "", true},
    {"cboProject", K::Combo, "", 8500, 1860, 5040, 315, "", "|2ProjectID@", true},
    {"lblCampaign", K::Label, "", 7050, 2280, 1400, 225, "Campaña", "", true},
    {"cboCampaign", K::Combo, "", 8500, 2220, 5040, 315, "", "|2CampaignID@", true},
    {"lblVehicle", K::Label, "", 7050, 2640, 1400, 225, "Vehículo", "", true},
    {"cboVehicle", K::Combo, "", 8500, 2580, 5040, 315, "", "|2VehicleID@", true},
    {"lblZone", K::Label, "", 7050, 3000, 1400, 225, "Zona", "", true},
    {"cboZone", K::Combo, "", 8500, 2940, 5040, 315, "", "|2ZoneID@", true},
    {"lblCustomCbo", K::Label, "", 7050, 3360, 1400, 225, "CustomCbo", "", true},
    {"cboCustom", K::Combo, "", 8500, 3300, 5040, 315, "",
     "SELECT ZoneID, ZoneName FROM orgZone WHERE DeletedBy Is Null OR DeletedBy =0 ORDER BY ZoneName|2ZoneID@", true},
    {"lblDateDelivery", K::Label, "", 7050, 3720, 1400, 225, "Entrega", "", true},
    {"dtpDateDelivery", K::Date, "", 8500, 3660, 1800, 315, "", "DateDelivery@", true},
    {"chkExpressDelivery", K::Check, "", 10400, 3720, 1500, 225, "Express", "DeliveryExpress@", true},
    {"lblDateDocument", K::Label, "", 120, 3720, 1150, 225, "Fecha", "", true},
    {"dtpDateDocument", K::Date, "", 1320, 3660, 1800, 315, "", "DateDocument@", true},

    // The tab strip and its pages.
    {"SSTab1", K::Tabs, "", 60, 4080, 13560, 3900,
     "Detalle|CFDI|Transporte|Cita|Seguimiento de entrega|Horas Extras|Incapacidades|Información adicional|Comentarios",
     "", true},
    {"jgdItems", K::Grid, "SSTab1.0", 30, 30, 13440, 3480, "", "", true},
    {"fraCFDI", K::Frame, "SSTab1.1", 60, 60, 13380, 3500, "Método de pago y cuentas bancarias", "", true},
    {"lblTransport", K::Label, "SSTab1.2", 120, 180, 1500, 225, "Transporte", "", true},
    {"cboTransport", K::Combo, "SSTab1.2", 1700, 120, 4000, 315, "",
     "SELECT ID, VALUE FROM [vwcboTransportLine] ORDER BY CboOrder|2TransportLineID@", true},
    {"lblTransportType", K::Label, "SSTab1.2", 6000, 2340, 1800, 225, "Tipo de unidad", "", true},
    {"cboTransportType", K::Combo, "SSTab1.2", 7900, 2280, 3300, 315, "",
     "SELECT ID, VALUE FROM [vwcboTransportType] ORDER BY CboOrder|2TransportTypeID@", true},
    {"lblTransportOperator", K::Label, "SSTab1.2", 6000, 2700, 1800, 225, "Operador", "", true},
    {"cboTransportOperator", K::Combo, "SSTab1.2", 7900, 2640, 3300, 315, "",
     "SELECT Distinct TransportOperator FROM docDocumentExtra ORDER BY TransportOperator|1TransportOperator@", true},
    {"jgdItemsHorasExtra", K::Grid, "SSTab1.5", 30, 30, 13440, 3480, "", "", true},
    {"jgdItemsIncapacidades", K::Grid, "SSTab1.6", 30, 30, 13440, 3480, "", "", true},
    {"lblCustom2", K::Label, "SSTab1.7", 120, 180, 1500, 225, "Custom2", "", true},
    {"txtCustom2", K::Text, "SSTab1.7", 1700, 120, 4000, 315, "", "Custom2@", true},
    {"lblCustom3", K::Label, "SSTab1.7", 120, 540, 1500, 225, "Custom3", "", true},
    {"txtCustom3", K::Text, "SSTab1.7", 1700, 480, 4000, 315, "", "Custom3@", true},
    {"lblCustom4", K::Label, "SSTab1.7", 120, 900, 1500, 225, "Custom4", "", true},
    {"txtCustom4", K::Text, "SSTab1.7", 1700, 840, 4000, 315, "", "Custom4@", true},
    {"chkCustom1", K::Check, "SSTab1.7", 6000, 150, 3000, 255, "", "", true},
    {"lblDateCustom1", K::Label, "SSTab1.7", 6000, 540, 1300, 225, "F. Servicio", "", true},
    {"dtpCustom1", K::Date, "SSTab1.7", 7400, 480, 1800, 315, "", "", true},
    {"txtComments", K::Memo, "SSTab1.8", 60, 60, 13380, 3400, "", "Comments@", true},
    // Logistics tabs: the date-time columns as a date and an hour picker, the option groups in
    // frames of their own (each frame one choice), the appointment pickers and the delivery comments.
    {"lblFechaProgramada", K::Label, "SSTab1.2", 6000, 180, 1800, 225, "Fecha/Hora Programado", "", true},
    {"dtpFechaProgramada", K::Date, "SSTab1.2", 7900, 120, 1800, 315, "", "", true},
    {"dtpHoraProgramada", K::Hour, "SSTab1.2", 9800, 120, 1400, 315, "", "", true},
    {"lblFechaArribo", K::Label, "SSTab1.2", 6000, 540, 1800, 225, "Fecha/Hora Arribo", "", true},
    {"dtpFechaArribo", K::Date, "SSTab1.2", 7900, 480, 1800, 315, "", "", true},
    {"dtpHoraArribo", K::Hour, "SSTab1.2", 9800, 480, 1400, 315, "", "", true},
    {"lblFechaInicio", K::Label, "SSTab1.2", 6000, 900, 1800, 225, "Fecha/Hora Inicio", "", true},
    {"dtpFechaInicio", K::Date, "SSTab1.2", 7900, 840, 1800, 315, "", "", true},
    {"dtpHoraInicio", K::Hour, "SSTab1.2", 9800, 840, 1400, 315, "", "", true},
    {"lblFechaTermino", K::Label, "SSTab1.2", 6000, 1260, 1800, 225, "Fecha/Hora Término", "", true},
    {"dtpFechaTermino", K::Date, "SSTab1.2", 7900, 1200, 1800, 315, "", "", true},
    {"dtpHoraTermino", K::Hour, "SSTab1.2", 9800, 1200, 1400, 315, "", "", true},
    {"lblFechaSalida", K::Label, "SSTab1.2", 6000, 1620, 1800, 225, "Fecha/Hora Salida", "", true},
    {"dtpFechaSalida", K::Date, "SSTab1.2", 7900, 1560, 1800, 315, "", "", true},
    {"dtpHoraSalida", K::Hour, "SSTab1.2", 9800, 1560, 1400, 315, "", "", true},
    {"lblFechaPedimento", K::Label, "SSTab1.2", 6000, 1980, 1800, 225, "Pedimento Fecha", "", true},
    {"dtpFechaPedimento", K::Date, "SSTab1.2", 7900, 1920, 1800, 315, "", "", true},
    {"fraAppointment", K::Frame, "SSTab1.3", 120, 60, 3600, 660, "", "", true},
    {"optAppointment(0)", K::Option, "fraAppointment", 120, 300, 1600, 255, "No Requerida", "", true},
    {"optAppointment(1)", K::Option, "fraAppointment", 1800, 300, 1600, 255, "Requerida", "", true},
    {"lblAppointmentDate", K::Label, "SSTab1.3", 120, 900, 1500, 225, "Fecha", "", true},
    {"dtpAppointmentDate", K::Date, "SSTab1.3", 1700, 840, 1800, 315, "", "AppointmentDate@", true},
    {"lblAppointmentHourFrom", K::Label, "SSTab1.3", 120, 1260, 1500, 225, "A partir de ", "", true},
    {"dtpAppointmentHourFrom", K::Hour, "SSTab1.3", 1700, 1200, 1800, 315, "", "AppointmentHourFrom@", true},
    {"lblAppointmentHourTo", K::Label, "SSTab1.3", 120, 1620, 1500, 225, "Hasta", "", true},
    {"dtpAppointmentHourTo", K::Hour, "SSTab1.3", 1700, 1560, 1800, 315, "", "AppointmentHourTo@", true},
    {"fraDeliveryLocation", K::Frame, "SSTab1.3", 6000, 60, 3600, 660, "Tipo de entrega", "", true},
    {"optDeliveryLocation(0)", K::Option, "fraDeliveryLocation", 120, 300, 1600, 255, "Local", "", true},
    {"optDeliveryLocation(1)", K::Option, "fraDeliveryLocation", 1800, 300, 1600, 255, "Foránea", "", true},
    {"fraDeliveryParcel", K::Frame, "SSTab1.3", 6000, 840, 3600, 660, "Paqueteria", "", true},
    {"optDeliveryParcel(0)", K::Option, "fraDeliveryParcel", 120, 300, 1600, 255, "Si", "", true},
    {"optDeliveryParcel(1)", K::Option, "fraDeliveryParcel", 1800, 300, 1600, 255, "No", "", true},
    {"lblFechaEntrega", K::Label, "SSTab1.4", 120, 180, 1800, 225, "Fecha/Hora Entrega", "", true},
    {"dtpFechaEntrega", K::Date, "SSTab1.4", 2000, 120, 1800, 315, "", "", true},
    {"dtpHoraEntrega", K::Hour, "SSTab1.4", 3900, 120, 1400, 315, "", "", true},
    {"lblFechaPOD", K::Label, "SSTab1.4", 120, 540, 1800, 225, "Fecha/Hora POD", "", true},
    {"dtpFechaPOD", K::Date, "SSTab1.4", 2000, 480, 1800, 315, "", "", true},
    {"dtpHoraPOD", K::Hour, "SSTab1.4", 3900, 480, 1400, 315, "", "", true},
    {"fraStatusDelivery", K::Frame, "SSTab1.4", 6000, 60, 5400, 660, "Estatus de entrega", "", true},
    {"optStatusDelivery(0)", K::Option, "fraStatusDelivery", 120, 300, 1600, 255, "Completo", "", true},
    {"optStatusDelivery(1)", K::Option, "fraStatusDelivery", 1800, 300, 1700, 255, "Rechazo parcial", "", true},
    {"optStatusDelivery(2)", K::Option, "fraStatusDelivery", 3600, 300, 1700, 255, "Rechazo total", "", true},
    {"lblDeliveryComments", K::Label, "SSTab1.4", 120, 900, 1800, 225, "Comentarios", "", true},
    {"txtDeliveryComments", K::Memo, "SSTab1.4", 2000, 840, 9400, 1200, "", "StatusDeliveryComments@", true},
    // Fields of the logistics tabs that the binding alone loads and stores.
    {"lblTransportPlates", K::Label, "SSTab1.2", 120, 540, 1500, 225, "Placas", "", true},
    {"txtTransportPlates", K::Text, "SSTab1.2", 1700, 480, 4000, 315, "", "TransportPlates@", true},
    {"lblTransportDocumentNumber", K::Label, "SSTab1.2", 120, 900, 1500, 225, "Carta Porte No.", "", true},
    {"txtTransportDocumentNumber", K::Text, "SSTab1.2", 1700, 840, 4000, 315, "", "TransportDocumentNumber@", true},
    {"lblTransportSealNumber", K::Label, "SSTab1.2", 120, 1260, 1500, 225, "Número de sello", "", true},
    {"txtTransportSealNumber", K::Text, "SSTab1.2", 1700, 1200, 4000, 315, "", "TransportSealNumber@", true},
    {"lblTransportContainerNumber", K::Label, "SSTab1.2", 120, 1620, 1500, 225, "No. Contenedor ", "", true},
    {"txtTransportContainerNumber", K::Text, "SSTab1.2", 1700, 1560, 4000, 315, "", "TransportContainerNumber@", true},
    {"lblTransportCustomsNumber", K::Label, "SSTab1.2", 120, 1980, 1500, 225, "No. Aduana", "", true},
    {"txtTransportCustomsNumber", K::Text, "SSTab1.2", 1700, 1920, 4000, 315, "", "TransportCustomsNumber@", true},
    {"lblTransportPedimentoNumber", K::Label, "SSTab1.2", 120, 2340, 1500, 225, "Pedimento No.", "", true},
    {"txtTransportPedimentoNumber", K::Text, "SSTab1.2", 1700, 2280, 4000, 315, "", "TransportPedimentoNumber@", true},
    {"lblAppointmentNumber", K::Label, "SSTab1.3", 120, 2100, 1500, 225, "No. Cita", "", true},
    {"txtAppointmentNumber", K::Text, "SSTab1.3", 1700, 2040, 3000, 315, "", "AppointmentNumber@", true},
    {"lblAppointmentGuideNumber", K::Label, "SSTab1.3", 120, 2460, 1500, 225, "No. Guía", "", true},
    {"txtAppointmentGuideNumber", K::Text, "SSTab1.3", 1700, 2400, 3000, 315, "", "AppointmentGuideNumber@", true},
    {"lblAppointmentInvoiceNumber", K::Label, "SSTab1.3", 120, 2820, 1500, 225, "No. Factura", "", true},
    {"txtAppointmentInvoiceNumber", K::Text, "SSTab1.3", 1700, 2760, 3000, 315, "", "AppointmentInvoiceNumber@", true},
    {"lblAppointmentContactInfo", K::Label, "SSTab1.3", 6000, 1680, 1500, 225, "Contacto", "", true},
    {"txtAppointmentContactInfo", K::Text, "SSTab1.3", 7600, 1620, 5600, 315, "", "AppointmentContactInfo@", true},
    {"lblAppointmentComments", K::Label, "SSTab1.3", 6000, 2040, 1500, 225, "Comentarios", "", true},
    {"txtAppointmentComments", K::Memo, "SSTab1.3", 7600, 1980, 5600, 1100, "", "AppointmentComments@", true},

    // The XML total warning over the tab strip, centred on the window by the layout.
    {"picWarningTotalXML", K::Label, "", 570, 4800, 5715, 1845,
     "El Total del documento no corresponde al total del XML. Verifique los impuestos", "", false},
    // Footer.
    {"picFooter", K::Picture, "", 60, 8040, 9600, 2400, "", "", true},
    {"lblSourceDocument", K::Label, "picFooter", 120, 60, 6840, 225, "", "", true},
    {"picLabels", K::Picture, "picFooter", 7080, 30, 2400, 270, "", "", true},
    {"lblCost(0)", K::Label, "picFooter", 8600, 390, 420, 225, "Costo", "", true},
    {"lblCost(1)", K::Label, "picFooter", 9030, 390, 450, 225, "", "", true},
    {"lblVolume(0)", K::Label, "picFooter", 8600, 750, 420, 225, "Vol.", "", true},
    {"lblVolume(1)", K::Label, "picFooter", 9030, 750, 450, 225, "", "", true},
    {"lblUnits(0)", K::Label, "picFooter", 8600, 1110, 420, 225, "Uds.", "", true},
    {"lblUnits(1)", K::Label, "picFooter", 9030, 1110, 450, 225, "", "", true},
    {"lblDateDocDelivery", K::Label, "picFooter", 120, 390, 1450, 225, "Entrega doc.", "", true},
    {"dtpDateDocDelivery", K::Date, "picFooter", 1600, 330, 2600, 315, "", "DateDocDelivery@", true},
    {"lblCurrency", K::Label, "picFooter", 120, 750, 1450, 225, "Divisa", "", true},
    {"cboCurrency", K::Combo, "picFooter", 1600, 690, 2600, 315, "", "|2CurrencyID@", true},
    {"lblPaymentTerms", K::Label, "picFooter", 120, 1110, 1450, 225, "Condición pago", "", true},
    {"cboPaymentTerms", K::Combo, "picFooter", 1600, 1050, 2600, 315, "", "|2PaymentTermID@", true},
    {"lblCurrencyRate", K::Label, "picFooter", 4300, 390, 1450, 225, "T. Cambio", "", true},
    {"txtCurrencyRate", K::Text, "picFooter", 5800, 330, 2370, 315, "", "Rate@", true},
    {"cmdCurrencyRate", K::Button, "picFooter", 8170, 330, 330, 315, "...", "", true},
    {"lblPaymentCondition", K::Label, "picFooter", 120, 2550, 1450, 225, "Método de pago", "", true},
    {"cboPaymentCondition", K::Combo, "picFooter", 1600, 2490, 6900, 315, "", "|2PaymentConditionID@", true},
    {"lblFormaDePago", K::Label, "picFooter", 120, 2910, 1450, 225, "Forma de pago", "", false},
    {"cboFormaDePago", K::Combo, "picFooter", 1600, 2850, 6900, 315, "", "|2FormaDePago@", false},
    {"lblLanguage", K::Label, "picFooter", 4300, 1470, 1450, 225, "Idioma", "", true},
    {"cboLanguage", K::Combo, "picFooter", 5800, 1410, 2700, 315, "", "|2LanguageID@", true},
    {"lblLegend", K::Label, "picFooter", 120, 1830, 1450, 225, "Leyenda", "", true},
    {"txtLegend", K::Text, "picFooter", 1600, 1770, 6900, 315, "", "Legend@", true},
    {"lblUsoCFDIReceptor", K::Label, "picFooter", 120, 2190, 1450, 225, "Uso CFDI", "", false},
    {"cboUsoCFDIReceptor", K::Combo, "picFooter", 1600, 2130, 6900, 315, "", "|1ReceptorUsoCFDI@", false},
    {"lblTransportedBy", K::Label, "picFooter", 120, 2550, 1450, 225, "Resp. Transporte", "", true},
    {"cboTransportedBy", K::Combo, "picFooter", 1600, 2490, 6570, 315, "", "|2TransportInChargeOf@", true},
    {"cmdTransportedBy", K::Button, "picFooter", 8170, 2490, 330, 315, "...", "", true},
    {"lblAdvertenciaComplementoDePago", K::Label, "picFooter", 120, 2850, 8580, 225,
     "Pendiente generar complemento de recepción de pago", "", false},
    {"chkInvoiceRequested", K::Check, "picFooter", 120, 3270, 2880, 255, "Solicitar factura", "", true},
    {"chkPartialities", K::Check, "picFooter", 120, 3630, 2880, 255, "Pago en parcialidades", "", true},
    {"chkInvoiceRequestedForPublicCustomer", K::Check, "picFooter", 3050, 3270, 2750, 255, "Público en general",
     "InvoiceRequestedForPublicCustomer@", true},
    {"lblCustomerReference", K::Label, "picFooter", 5850, 3270, 1100, 225, "Ref. Cliente", "", true},
    {"txtCustomerReference", K::Text, "picFooter", 7000, 3210, 2400, 315, "", "CustomerReference@", true},
    {"lblCustom1", K::Label, "picFooter", 5850, 3630, 1100, 225, "Su pedido", "", true},
    {"txtCustom1", K::Text, "picFooter", 7000, 3570, 2400, 315, "", "Custom1@", true},

    // Totals.
    {"picTotals", K::Picture, "", 9720, 8040, 3900, 1695, "", "", true},
    {"Label14", K::Label, "picTotals", 120, 30, 1650, 195, "Sub Total", "", true},
    {"lblSubTotal", K::Label, "picTotals", 2050, 30, 1700, 195, "", "", true},
    {"lblLabelIEPS", K::Label, "picTotals", 120, 240, 1650, 195, "IEPS", "", false},
    {"lblIEPS", K::Label, "picTotals", 2050, 240, 1700, 195, "", "", false},
    {"imgIEPS", K::Image, "picTotals", 1800, 210, 210, 210, "", "", false},
    {"lblDiscountLineLabel", K::Label, "picTotals", 120, 450, 1650, 195, "Descuento Total Líneas", "", true},
    {"lblDiscountLine", K::Label, "picTotals", 2050, 450, 1700, 195, "", "", true},
    {"imgDiscountLine", K::Image, "picTotals", 1800, 420, 210, 210, "", "", true},
    {"cmdGlobalDiscountPerc", K::Button, "picTotals", 1560, 450, 225, 225, "%", "", true},
    {"lblLabelSubtotalConDescuento", K::Label, "picTotals", 120, 660, 1650, 195, "Subtotal con Desc.", "", true},
    {"lblSubtotalconDescuento", K::Label, "picTotals", 2050, 660, 1700, 195, "", "", true},
    {"lblLabelTax", K::Label, "picTotals", 120, 870, 1650, 195, "Impuestos", "", true},
    {"lblTax", K::Label, "picTotals", 2050, 870, 1700, 195, "", "", true},
    {"imgTax", K::Image, "picTotals", 1800, 840, 210, 210, "", "", true},
    {"lblLabelRetention", K::Label, "picTotals", 120, 1080, 1650, 195, "Retenciones", "", false},
    {"lblRetention", K::Label, "picTotals", 2050, 1080, 1700, 195, "", "", false},
    {"imgRetention", K::Image, "picTotals", 1800, 1050, 210, 210, "", "", false},
    {"lblLabelTotal", K::Label, "picTotals", 120, 1290, 1650, 195, "Total", "", true},
    {"lblTotal", K::Label, "picTotals", 2050, 1290, 1700, 195, "", "", true},

    // Paid and balance.
    {"picBalance", K::Picture, "", 9720, 9795, 3900, 600, "", "", true},
    {"lblPaidLabel", K::Label, "picBalance", 120, 60, 1650, 195, "Pagado", "", true},
    {"lblPaid", K::Label, "picBalance", 2050, 60, 1700, 195, "", "", true},
    {"lblBalanceLabel", K::Label, "picBalance", 120, 330, 1650, 195, "Saldo", "", true},
    {"lblBalance", K::Label, "picBalance", 2050, 330, 1700, 195, "", "", true},
};

}  // namespace

// Gives a reference to the table, not a copy. Positions count from the container in the third
// column, and an empty container means the window: dtpDateFrom is at 950 in picPeriodFromTo,
// itself at 1320, so it starts at 1320 + 950 = 2270 across the window. A container such as
// SSTab1.3 is a page of the tab strip, counted from 0 in the order of SSTab1's caption, here Cita.
// The table is filled during static initialization, so a static initializer in another source file
// must not count on finding it ready.
const std::vector<EditorFormControl>& editorForm() { return kForm; }

// Finds a row by its exact name, with case and index suffix: lblCost(1) has a row, lblCost has
// none. A missing name raises nothing here, unlike EditorControls::at, so the caller has to test
// the pointer before using it. The row shows the starting values, not the current ones: once a
// layout step has moved cboZone in an EditorControls, its row still says Left 8500 and Top 2940.
const EditorFormControl* editorFormControl(std::string_view name) {
    // The layout looks controls up by name on every resize; the first of a name, as a walk would.
    static const std::unordered_map<std::string_view, const EditorFormControl*> byName = [] {
        // The lambda runs once, on the first call; the language makes simultaneous first calls
        // wait for it, and later calls only read the map, so no lock is needed. Keys are views of
        // the rows' names and values are pointers to the rows, so nothing of the table is copied.
        // That works only while kForm is const: a vector that grew could move its rows and leave
        // the pointers dangling.
        std::unordered_map<std::string_view, const EditorFormControl*> index;
        // emplace leaves an existing entry alone, which is what makes the first row of a repeated
        // name win; assigning through index[c.name] would let the last one win. The loop variable
        // has to stay a reference, because the address of a copy would point at a local that ends
        // with each pass.
        for (const EditorFormControl& c : kForm) index.emplace(c.name, &c);
        // The map becomes the static itself or is moved into it. Either way its entries still
        // point into kForm, not into the lambda's local.
        return index;
    }();
    // The name is only hashed and compared during the call and is not kept, so a caller may pass a
    // view of a temporary string. On average the cost does not grow with the number of rows, which
    // matters because a resize makes many of these lookups.
    const auto it = byName.find(name);
    // A null pointer is the only sign of an unknown name: cboZona gives nullptr, while cboZone
    // gives its row. An empty name gives nullptr too, since no row has one.
    return it == byName.end() ? nullptr : it->second;
}

// Builds the state an editor starts from. Each call walks the table again and returns a set of its
// own, so changing one set affects neither the table nor another set. The kind and the container
// are not carried over, as EditorControl has no field for them; code that needs them for a control
// asks editorFormControl with the same name. Enabled, Text and TextWidth keep their defaults, so
// every control starts enabled, with no text and with its text width not yet measured.
EditorControls editorControls() {
    EditorControls controls;
    // Table order becomes the order of names(). In the table a container stands above the rows it
    // holds, picFooter before lblSourceDocument and fraAppointment before its two options, so code
    // that walks in this order meets the parent first. A new row should go below its container to
    // keep that true.
    for (const EditorFormControl& c : kForm) {
        // A new state for each row, so a value set for one control cannot carry over to the next,
        // and moving it away at the end of the pass leaves nothing that is read again.
        EditorControl state;
        // Left is copied as it stands, still relative to the container: lblTotal keeps 2050
        // although picTotals puts it at 9720 + 2050 = 11770 in the window. Moving picTotals
        // therefore needs no change to the controls inside it, but two Left values can be compared
        // directly only when both controls share a container.
        state.Left = c.left;
        // In the header's rows a label's Top is 60 more than that of the field beside it, as with
        // lblZone at 3000 and cboZone at 2940, so a step that moves such a row has to shift both
        // by the same amount. Controls may also share a place: cboBusinessEntity, cboDepotFrom and
        // cboFinancialEntity all start at 1320, 420, and only the first of them starts shown.
        state.Top = c.top;
        // This is the designed width, which is separate from TextWidth, the measured one. Sizes
        // are in twips, 1440 to the inch, so at 96 dots per inch a pixel is 15 twips and a combo
        // of 5040 by 315 takes 336 by 21 pixels.
        state.Width = c.width;
        // The height goes straight into the field and does not pass through setHeight, so its
        // refusal of negative values does not apply here; the table itself has to hold heights of
        // 0 or more.
        state.Height = c.height;
        // This is the row's own flag and takes no account of the container. lblSupplierInvoiceDate
        // starts with Visible true although picSupplierInvoice, which holds it, starts with false,
        // so code that asks whether a control can be seen has to look at its container as well.
        state.Visible = c.visible;
        // A row without a tag must hold an empty string and not a null pointer, because the first
        // character is read without a test. txtCustom1 has the tag Custom1@ and starts bound;
        // dtpCustom1 has an empty one and does not. Being bound is independent of being shown:
        // cboFormaDePago starts hidden yet bound. Nor does a bound control own its field alone,
        // since the tags of cboZone and cboCustom both name ZoneID.
        state.Bound = *c.tag != '\0';
        // The caption is copied into the state's own string, so a rule can change it without
        // touching the table. For SSTab1 it is the whole list of page titles joined by bars, not
        // split here. Labels such as lblTotal and lblPaid start with an empty caption.
        state.Caption = c.caption;
        // add raises 457 for a name already present, so a repeated row in the table makes every
        // call of this function fail, even though editorFormControl would quietly return the
        // first. The reference that add returns is not kept, because the next add may move the
        // controls.
        controls.add(c.name, std::move(state));
    }
    // At this point the set holds one control per row, and names() at position i is the name of
    // row i. That match lasts only until something adds a further control to the set.
    return controls;
}

}  // namespace editor
