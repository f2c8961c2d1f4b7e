// The setup catalogue: the rows a documents module needs in the suite's configuration
// tables, as text statements the host applies in order. Positions 1-132 are the window's
// ribbon (controls, the tab, its groups, the controls placed in them and the drop-down
// items); positions 133-288 are the module parameters, built from the parameter list.
#include "host/SetupCatalogue.h"

#include <array>

#include "host/ModuleParameterCatalogue.h"

namespace document {
namespace {

// Ribbon rows, positions 1 to 132. The texts are data for the host and stay exactly as
// written (including doubled blanks and the spacing around "=").
constexpr std::array<const char*, kRibbonStatementCount> kRibbonStatements = {
    /*   1 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='Save', "
    "{Control0}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=&Guardar, ControlExecute=Save, "
    "IconFile=Save.ico, QuickAccessShow=-1, SystemButton=-1, SystemButtonOrder=0, QuickAccessOrder=0",
    /*   2 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='SaveAndClose', "
    "{Control1}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=&Guardar && Cerrar, "
    "ControlExecute=SaveAndClose, IconFile=SaveClose.ico, Shortcut=G",
    /*   3 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='SaveAndNew', "
    "{Control2}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Guardar && &Nuevo, "
    "ControlExecute=SaveAndNew, IconFile=SaveNew.ico",
    /*   4 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='Delete' AND "
    "IconFile='Delete16.ico', {Control3}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=&Suprimir, ControlExecute=Delete, IconFile=Delete16.ico, QuickAccessShow=-1, QuickAccessOrder=2, "
    "SystemButton=-1, SystemButtonOrder=1",
    /*   5 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenSummary', "
    "{Control4}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Resumen, "
    "ControlExecute=OpenSummary, IconFile=Summary.ico",
    /*   6 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenGeneral', "
    "{Control5}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=&General, "
    "ControlExecute=OpenGeneral, IconFile=General.ico",
    /*   7 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenPayments', "
    "{Control7}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Registro de pagos, "
    "ControlExecute=OpenPayments, IconFile=Payments.ico",
    /*   8 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenCommissions', "
    "{Control8}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Comisiones, "
    "ControlExecute=OpenCommissions, IconFile=Commission.ico",
    /*   9 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='OpenDeliveryAgenda', {Control12}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Agenda de Entregas, ControlExecute=OpenDeliveryAgenda, IconFile=DeliveryAgenda.ico",
    /*  10 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenDeliveries', "
    "{Control13}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Historial de Entregas, "
    "ControlExecute=OpenDeliveries, IconFile=Delivery.ico",
    /*  11 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenExtraFields', "
    "{Control75}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Campos E&xtras, "
    "ControlExecute=OpenExtraFields, IconFile=Form.ico",
    /*  12 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='OpenCFDIRelacionados', {Control77}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=CFDI Relacionados, ControlExecute=OpenCFDIRelacionados, IconFile=DocRelacionados.ico",
    /*  13 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND IconFile='PrintMenu.ico' AND "
    "SystemButton<>0, {Control18}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Imprimir, "
    "SystemButton=-1, SystemButtonOrder = 3, SystemButtonBeginGroup = 1, ControlExecute=PrintDocPopup, "
    "SystemButtonParentID =0, ControlDescription=Opciones de impresión y vista previa, IconFile=PrintMenu.ico",
    /*  14 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='PrintDocPopup'  "
    "AND SystemButton<>0 AND SystemButtonParentID = {Control18}, {Control19}=ControlID, ProductID={ProductID}, "
    "ModuleID={ModuleID}, ControlCaption=Imprimir, ControlExecute=PrintDocPopup, SystemButton=-1,  "
    "SystemButtonParentID = {Control18}, QuickAccessShow=0,  SystemButtonOrder = 0, ControlDescription=Selecciona una "
    "impresora número de copias y otras opciones de impresión antes de imprimir, IconFile=PrintMenuPopUp.ico",
    /*  15 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='PrintDoc'  AND "
    "SystemButton<>0 AND SystemButtonParentID = {Control18}, {Control20}=ControlID, ProductID={ProductID}, "
    "ModuleID={ModuleID}, ControlCaption=Impresión rápida, ControlExecute=PrintDoc, SystemButton=-1,  "
    "SystemButtonParentID = {Control18}, QuickAccessShow=-1,  SystemButtonOrder = 1, ControlDescription=Envia el "
    "documento a la impresora predeterminada sin hacer cambios, IconFile=QuickPrint.ico, QuickAccessOrder=3",
    /*  16 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='PrintPreview'  AND "
    "SystemButton<>0 AND SystemButtonParentID = {Control18}, {Control21}=ControlID, ProductID={ProductID}, "
    "ModuleID={ModuleID}, ControlCaption=Vista Previa, ControlExecute=PrintPreview, SystemButton=-1, "
    "SystemButtonParentID = {Control18}, SystemButtonOrder = 2, ControlDescription=Obtiene una vista previa antes de "
    "imprimir, IconFile=PrintPreview.Ico",
    /*  17 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='Exit'  AND "
    "SystemButton<>0, {Control22}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Cerrar, "
    "ControlExecute=Exit, SystemButton=-1, SystemButtonOrder = 5, SystemButtonBeginGroup = 1, IconFile=Close.ico",
    /*  18 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='CancelDocument' "
    "AND IconFile='Cancel16.ico', {Control24}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Cancelar, ControlExecute=CancelDocument, IconFile=Cancel16.ico, QuickAccessShow=-1, "
    "SystemButton=0, QuickAccessOrder=1",
    /*  19 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='SendModuleByMail'  "
    "AND SystemButton<>0, {Control27}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Enviar por "
    "mail, ControlExecute=SendModuleByMail, SystemButton=-1, SystemButtonOrder = 4, SystemButtonBeginGroup = 1, "
    "IconFile=SendModuleByMail.ico, QuickAccessShow=-1, QuickAccessOrder=4",
    /*  20 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='OpenDeliverySummary', {Control28}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Resumen de Entregas, ControlExecute=OpenDeliverySummary, IconFile=DeliverySummary.ico",
    /*  21 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='ExportExcelFile', "
    "{Control31}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Exportar Archivo Excel, "
    "ControlExecute=ExportExcelFile, IconFile=ExportExcel.ico",
    /*  22 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='ImportExcelFile', "
    "{Control32}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Importar Archivo Excel, "
    "ControlExecute=ImportExcelFile, IconFile=ImportExcel.ico",
    /*  23 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='CopyToNewItem', "
    "{Control33}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Copiar a nuevo, "
    "ControlExecute=CopyToNewItem, IconFile=CopyToNewItem.ico",
    /*  24 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='TimbrarCFDI', "
    "{Control74}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=&Timbrar CFDI, "
    "ControlExecute=TimbrarCFDI, IconFile=CFDI_Timbrar.ico, QuickAccessShow=-1, SystemButton=-1, SystemButtonOrder=2, "
    "QuickAccessOrder=5",
    /*  25 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='ShowHeaderFooterTemplate', {Control34}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Encabezado/Pie de Página, ControlExecute=ShowHeaderFooterTemplate, IconFile=HeaderFooter.ico",
    /*  26 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='InsertNewTemplate', {Control35}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Nuevo modelo, ControlExecute=InsertNewTemplate, IconFile=InsertNewTemplate.ico",
    /*  27 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='RemoveTemplate', "
    "{Control36}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Suprimir modelo, "
    "ControlExecute=RemoveTemplate, IconFile=RemoveTemplate.ico",
    /*  28 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenModuleFiles', "
    "{Control38}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Archivos, "
    "ControlExecute=OpenModuleFiles, IconFile=OpenModuleFiles.ico",
    /*  29 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='AddNewModuleFile', "
    "{Control39}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Insertar archivo, "
    "ControlExecute=AddNewModuleFile, IconFile=AddNewModuleFile.ico",
    /*  30 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='EditModuleFile', "
    "{Control40}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Cambiar, "
    "ControlExecute=EditModuleFile, IconFile=EditModuleFile.ico",
    /*  31 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenFile', "
    "{Control41}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Abrir archivo, "
    "ControlExecute=OpenFile, IconFile=OpenFile.ico",
    /*  32 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='DeleteModuleFile', "
    "{Control42}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Suprimir archivo, "
    "ControlExecute=DeleteModuleFile, IconFile=DeleteModuleFile.ico",
    /*  33 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenEvaluation', "
    "{Control44}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Evaluación, "
    "ControlExecute=OpenEvaluation, IconFile=OpenEvaluation.ico",
    /*  34 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='ShowCancellationReason', {Control45}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Motivos cancelación, ControlExecute=ShowCancellationReason, IconFile=ShowCancellationReason.ico",
    /*  35 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='NewPayment', "
    "{Control52}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Nuevo pago, "
    "ControlExecute=NewPayment, IconFile=",
    /*  36 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='EditPayment', "
    "{Control53}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Editar,  "
    "ControlExecute=EditPayment, IconFile=",
    /*  37 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='DeletePayment', "
    "{Control54}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Suprimir, "
    "ControlExecute=DeletePayment, IconFile=",
    /*  38 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenPeriodical', "
    "{Control57}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Documento periodico, "
    "ControlExecute=OpenPeriodical, IconFile=OpenPeriodical.ico",
    /*  39 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='CreateDocQuotation', {Control58}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Cotizador, ControlExecute=CreateDocQuotation, IconFile=CreateDocQuotation.ico",
    /*  40 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='ShowBuyOrderTab', "
    "{Control61}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Orden de compra, "
    "ControlExecute=ShowBuyOrderTab, IconFile=Order.ico",
    /*  41 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='OpenAdditionalInformation', {Control63}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Información Adicional, ControlExecute=OpenAdditionalInformation, "
    "IconFile=OpenAdditionalInformation.ico",
    /*  42 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='PrintBarcodeProduct', {Control66}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Imprimir código de barras, ControlExecute=PrintBarcodeProduct, IconFile=Barcode.ico",
    /*  43 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='OpenBusinessEntity', {Control9}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Abrir Empresa, ControlExecute=OpenBusinessEntity, IconFile=BusinessEntity.ico",
    /*  44 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenCustomer', "
    "{Control10}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Abrir Cliente, "
    "ControlExecute=OpenCustomer, IconFile=Customer.ico",
    /*  45 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenSupplier', "
    "{Control11}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Abrir Proveedor, "
    "ControlExecute=OpenSupplier, IconFile=Supplier.ico",
    /*  46 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenContact', "
    "{Control70}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Abrir Contacto, "
    "ControlExecute=OpenContact, IconFile=Contact.ico",
    /*  47 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenEmployee', "
    "{Control71}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Abrir Empleado, "
    "ControlExecute=OpenEmployee, IconFile=Employee.ico",
    /*  48 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='OpenPaymentsAgenda', {Control6}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Agenda pagos, ControlExecute=OpenPaymentsAgenda, IconFile=PaymentAgenda.ico",
    /*  49 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='RecoveryDate', "
    "{Control50}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Modificar fecha recuperación "
    "mercancía,  ControlExecute=RecoveryDate, IconFile=RecoveryDate.ico",
    /*  50 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='SendPaymentTerms', "
    "{Control56}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Generar contrato, "
    "ControlExecute=SendPaymentTerms, IconFile=SendPaymentTerms.ico",
    /*  51 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenCalculator', "
    "{Control29}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Abrir Calculadora, "
    "ControlExecute=OpenCalculator, IconFile=Calculator.ico",
    /*  52 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenProduct', "
    "{Control25}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=&Ir a producto, "
    "ControlExecute=OpenProduct, IconFile=OpenProduct.ico",
    /*  53 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='FindProduct', "
    "{Control26}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Asistente de producto, "
    "ControlExecute=FindProduct, IconFile=ProductAssistant.ico",
    /*  54 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenSerialNumber', "
    "{Control46}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Números de Serie, "
    "ControlExecute=OpenSerialNumber, IconFile=OpenSerialNumber.ico",
    /*  55 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenLot', "
    "{Control47}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Lote y Fecha de Caducidad, "
    "ControlExecute=OpenLot, IconFile=OpenLot.ico",
    /*  56 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenMatrix', "
    "{Control76}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Captura Matricial, "
    "ControlExecute=OpenMatrix, IconFile=Matrix.ico",
    /*  57 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='CopyToQuote', "
    "{Control23}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Copiar a Cotización, "
    "ControlExecute=CopyToQuote, IconFile=CopyToQuote.ico",
    /*  58 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='CopyToSale', "
    "{Control15}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Copiar a Venta, "
    "ControlExecute=CopyToSale, IconFile=CopyToSale.ico",
    /*  59 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='CopyToOrder', "
    "{Control69}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Copiar a Pedido, "
    "ControlExecute=CopyToOrder, IconFile=CopyToorder.ico",
    /*  60 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='CopyToPurchaseOrder', {Control67}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Copiar a Orden de compra, ControlExecute=CopyToPurchaseOrder, IconFile=CopyToSale.ico",
    /*  61 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='CopyToInvoice', "
    "{Control16}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Copiar a Factura, "
    "ControlExecute=CopyToInvoice, IconFile=CopyToInvoice.ico",
    /*  62 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='GenerateDelivery', "
    "{Control65}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Generar Entrega, "
    "ControlExecute=GenerateDelivery, IconFile=GenerateDelivery.ico",
    /*  63 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='CreateProductionOrder', {Control59}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Crear orden producción, ControlExecute=CreateProductionOrder, IconFile=Manufacture Order.ico",
    /*  64 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='CreateOutSupplies', {Control62}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Salida de insumos, ControlExecute=CreateOutSupplies, IconFile=ProductionOut.ico",
    /*  65 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='CreateStoreEntrance', {Control60}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Crear Entrada Productos Terminados, ControlExecute=CreateStoreEntrance, IconFile=ProductionIn.ico",
    /*  66 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
    "ControlExecute='ImportExportExcelFile', {Control30}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, "
    "ControlCaption=Importar/Exportar Excel, ControlExecute=ImportExportExcelFile, IconFile=Excel.ico",
    /*  67 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='Addenda', "
    "{Control68}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Addenda, "
    "ControlExecute=Addenda, IconFile=Addenda.ico",
    /*  68 */
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='AddendaPreview', "
    "{Control73}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Previsualizar "
    "Addenda/Complemento, ControlExecute=AddendaPreview, IconFile=AddendaPreview.ico",
    /*  69 */
    "Table=engRibbonTab WHERE ProductID={ProductID} AND ModuleID={ModuleID}, {Tab1}=RibbonTabID, "
    "ProductID={ProductID}, ModuleID={ModuleID}, TabCaption=General, TabOrder=0",
    /*  70 */
    "Table=engRibbonGroup WHERE RibbonTabID={Tab1} AND GroupOrder=0, {Group1}=RibbonGroupID, RibbonTabID={Tab1}, "
    "GroupCaption=Archivos, GroupOrder=0, ShowOptionButton=-1",
    /*  71 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group1} AND ControlOrder=0, {Menu1}=RibbonMenuID, "
    "RibbonGroupID={Group1}, ControlID={Control1}, ControlOrder=0, ControlType=1",
    /*  72 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group1} AND ControlOrder=1, {Menu2}=RibbonMenuID, "
    "RibbonGroupID={Group1}, ControlID={Control2}, ControlOrder=1, ControlType=1",
    /*  73 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group1} AND ControlOrder=2, {Menu3}=RibbonMenuID, "
    "RibbonGroupID={Group1}, ControlID={Control3}, ControlOrder=2, ControlType=1",
    /*  74 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group1} AND ControlOrder=3, {Menu4}=RibbonMenuID, "
    "RibbonGroupID={Group1}, ControlID={Control24}, ControlOrder=3, ControlType=1",
    /*  75 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group1} AND ControlOrder=4, {Menu5}=RibbonMenuID, "
    "RibbonGroupID={Group1}, ControlID={Control33}, ControlOrder=4, ControlType=1",
    /*  76 */
    "Table=engRibbonGroup WHERE RibbonTabID={Tab1} AND GroupOrder=1, {Group2}=RibbonGroupID, RibbonTabID={Tab1}, "
    "GroupCaption=Mostrar, GroupOrder=1, ShowOptionButton=0",
    /*  77 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=0, {Menu6}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control4}, ControlOrder=0, ControlType=1",
    /*  78 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=1, {Menu7}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control5}, ControlOrder=1, ControlType=1",
    /*  79 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=2, {Menu8}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control7}, ControlOrder=2, ControlType=4",
    /*  80 */
    "Table=engRibbonMenuItem WHERE RibbonMenuID={Menu8} AND ControlID={Control52}, {MenuItem15}=RibbonMenuItemID, "
    "RibbonMenuID={Menu8}, ControlID={Control52}, ControlOrder=0, ControlType=1",
    /*  81 */
    "Table=engRibbonMenuItem WHERE RibbonMenuID={Menu8} AND ControlID={Control53}, {MenuItem16}=RibbonMenuItemID, "
    "RibbonMenuID={Menu8}, ControlID={Control53}, ControlOrder=1, ControlType=1",
    /*  82 */
    "Table=engRibbonMenuItem WHERE RibbonMenuID={Menu8} AND ControlID={Control54}, {MenuItem17}=RibbonMenuItemID, "
    "RibbonMenuID={Menu8}, ControlID={Control54}, ControlOrder=2, ControlType=1",
    /*  83 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=3, {Menu9}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control8}, ControlOrder=3, ControlType=1",
    /*  84 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=4, {Menu10}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control12}, ControlOrder=4, ControlType=1",
    /*  85 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=5, {Menu11}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control13}, ControlOrder=5, ControlType=1",
    /*  86 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=6, {Menu12}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control28}, ControlOrder=6, ControlType=1",
    /*  87 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=7, {Menu13}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control34}, ControlOrder=7, ControlType=4",
    /*  88 */
    "Table=engRibbonMenuItem WHERE RibbonMenuID={Menu13} AND ControlID={Control35}, {Menuitem9}=RibbonMenuItemID, "
    "RibbonMenuID={Menu13}, ControlID={Control35}, ControlOrder=0, ControlType=1",
    /*  89 */
    "Table=engRibbonMenuItem WHERE RibbonMenuID={Menu13} AND ControlID={Control36}, {Menuitem10}=RibbonMenuItemID, "
    "RibbonMenuID={Menu13}, ControlID={Control36}, ControlOrder=1, ControlType=1",
    /*  90 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=8, {Menu14}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control38}, ControlOrder=8, ControlType=4",
    /*  91 */
    "Table=engRibbonMenuItem WHERE RibbonMenuID={Menu14} AND ControlID={Control39}, {MenuItem11}=RibbonMenuItemID, "
    "RibbonMenuID={Menu14}, ControlID={Control39}, ControlOrder=0, ControlType=1",
    /*  92 */
    "Table=engRibbonMenuItem WHERE RibbonMenuID={Menu14} AND ControlID={Control40}, {MenuItem12}=RibbonMenuItemID, "
    "RibbonMenuID={Menu14}, ControlID={Control40}, ControlOrder=1, ControlType=1",
    /*  93 */
    "Table=engRibbonMenuItem WHERE RibbonMenuID={Menu14} AND ControlID={Control41}, {MenuItem13}=RibbonMenuItemID, "
    "RibbonMenuID={Menu14}, ControlID={Control41}, ControlOrder=2, ControlType=1",
    /*  94 */
    "Table=engRibbonMenuItem WHERE RibbonMenuID={Menu14} AND ControlID={Control42}, {MenuItem14}=RibbonMenuItemID, "
    "RibbonMenuID={Menu14}, ControlID={Control42}, ControlOrder=3, ControlType=1",
    /*  95 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=10, {Menu16}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control44}, ControlOrder=10, ControlType=1",
    /*  96 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=11, {Menu17}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control45}, ControlOrder=11, ControlType=1",
    /*  97 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=13, {Menu45}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control63}, ControlOrder=13, ControlType=1",
    /*  98 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=14, {Menu39}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control57}, ControlOrder=14, ControlType=1",
    /*  99 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=21, {Menu43}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control61}, ControlOrder=21, ControlType=1",
    /* 100 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=15, {Menu49}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control75}, ControlOrder=15, ControlType=1",
    /* 101 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=16, {Menu50}=RibbonMenuID, "
    "RibbonGroupID={Group2}, ControlID={Control77}, ControlOrder=16, ControlType=1",
    /* 102 */
    "Table=engRibbonGroup WHERE RibbonTabID={Tab1} AND GroupOrder=2, {Group3}=RibbonGroupID, RibbonTabID={Tab1}, "
    "GroupCaption=Acciones, GroupOrder=2, ShowOptionButton=0",
    /* 103 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=0, {Menu18}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control9}, ControlOrder=0, ControlType=1",
    /* 104 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=1, {Menu19}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control10}, ControlOrder=1, ControlType=1",
    /* 105 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=2, {Menu20}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control11}, ControlOrder=2, ControlType=1",
    /* 106 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=3, {Menu18}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control70}, ControlOrder=3, ControlType=1",
    /* 107 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=4, {Menu18}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control71}, ControlOrder=4, ControlType=1",
    /* 108 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=10, {Menu21}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control6}, ControlOrder=10, ControlType=1",
    /* 109 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=11, {Menu34}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control50}, ControlOrder=11, ControlType=1",
    /* 110 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=12, {Menu38}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control56}, ControlOrder=12, ControlType=1",
    /* 111 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=13, {Menu27}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control29}, ControlOrder=13, ControlType=1",
    /* 112 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=20, {Menu25}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control25}, ControlOrder=20, ControlType=1",
    /* 113 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=21, {Menu26}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control26}, ControlOrder=21, ControlType=1",
    /* 114 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=22, {Menu30}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control46}, ControlOrder=22, ControlType=1",
    /* 115 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=23, {Menu31}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control47}, ControlOrder=23, ControlType=1",
    /* 116 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=31, {Menu36}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control23}, ControlOrder=31, ControlType=1",
    /* 117 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=32, {Menu23}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control15}, ControlOrder=32, ControlType=1",
    /* 118 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=33, {Menu47}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control69}, ControlOrder=33, ControlType=1",
    /* 119 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=34, {Menu44}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control67}, ControlOrder=34, ControlType=1",
    /* 120 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=35, {Menu24}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control16}, ControlOrder=35, ControlType=1",
    /* 121 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=36, {Menu48}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control65}, ControlOrder=36, ControlType=1",
    /* 122 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=40, {Menu41}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control59}, ControlOrder=40, ControlType=1",
    /* 123 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=41, {Menu44}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control62}, ControlOrder=41, ControlType=1",
    /* 124 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=42, {Menu42}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control60}, ControlOrder=42, ControlType=1",
    /* 125 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=50, {Menu28}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control30}, ControlOrder=50, ControlType=2",
    /* 126 */
    "Table=engRibbonMenuItem WHERE RibbonMenuID={Menu28} AND ControlID={Control31}, RibbonMenuID={Menu28}, "
    "ControlID={Control31}, ControlOrder=1, ControlType=1",
    /* 127 */
    "Table=engRibbonMenuItem WHERE RibbonMenuID={Menu28} AND ControlID={Control32}, RibbonMenuID={Menu28}, "
    "ControlID={Control32}, ControlOrder=2, ControlType=1",
    /* 128 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=51, {Menu45}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control68}, ControlOrder=51, ControlType=1",
    /* 129 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=52, {Menu46}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control73}, ControlOrder=52, ControlType=1",
    /* 130 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group3} AND ControlOrder=53, {Menu53}=RibbonMenuID, "
    "RibbonGroupID={Group3}, ControlID={Control76}, ControlOrder=53, ControlType=1",
    /* 131 */
    "Table=engRibbonGroup WHERE RibbonTabID={Tab1} AND GroupOrder=3, {Group4}=RibbonGroupID, RibbonTabID={Tab1}, "
    "GroupCaption=Herramientas, GroupOrder=3, ShowOptionButton=0",
    /* 132 */
    "Table=engRibbonMenu WHERE RibbonGroupID={Group4} AND ControlOrder=0, {Menu40}=RibbonMenuID, "
    "RibbonGroupID={Group4}, ControlID={Control58}, ControlOrder=0, ControlType=1",
};

}  // namespace

// Maps a position, counted from 1, to one setup statement: the fixed ribbon texts first, then the
// module parameters directly behind them. The positions are an order of work. Statements 1 to 68
// each introduce a control placeholder, 69 introduces {Tab1}, and the groups, menus and menu items
// after it refer to those names. Statement 71, for instance, uses {Group1} from 70 and {Control1}
// from 2. A row moved ahead of the one that introduces its placeholder would refer to a name not
// yet set.
std::string AffectDB(int i) {
    // Position 1 reads index 0, the Save control, and position 132 reads index 131, the last menu
    // row. The array's size is fixed by kRibbonStatementCount, so texts and count change together:
    // too many texts do not compile, while too few would leave null pointers at the end, from
    // which no std::string may be built. The number in a placeholder is not the position:
    // statement 9 introduces {Control12}. A new row therefore needs a placeholder chosen by
    // looking through the texts, not by counting.
    if (i >= 1 && i <= kRibbonStatementCount) return kRibbonStatements[static_cast<std::size_t>(i - 1)];
    // Turns the position into an index into the parameter list, counted from 0. With 132 ribbon
    // statements, position 133 gives 133 - 132 - 1 = 0 and position 288 gives 155. Position 0
    // gives -133, which is why the lower bound is tested below. Adding a ribbon statement moves
    // each parameter one position on, so the first would then be at 134; code that remembers a
    // parameter by its position would have to follow.
    const int p = i - kRibbonStatementCount - 1;
    // The parameter texts are not stored here. They are put together from this list at each call,
    // so a parameter is added or changed in the list, and its place in the list decides its
    // position here.
    const auto& params = ModuleParameterCatalogue();
    // The upper end comes from the list's own size, so the range grows with the list without a
    // second count to maintain. The size is cast to int because p can be negative: compared with
    // an unsigned size, -133 would turn into a huge number. The test for p >= 0 also has to come
    // before the cast to size_t below.
    if (p >= 0 && p < static_cast<int>(params.size())) {
        // A reference into the list, used only within this block; the entry is not copied.
        const ModuleParameterDefault& d = params[static_cast<std::size_t>(p)];
        // The arguments go in the order section, key, caption, value, hide. When changing it,
        // check the order with care, since neighbouring arguments of the same type could be
        // swapped without the compiler noticing.
        return BuildModuleParameterStatement(d.section, d.key, d.caption, d.value, d.hide);
    }
    // Positions below 1 and beyond the last parameter give an empty text instead of an error. None
    // of the ribbon texts is empty, so for the ribbon range an empty result does not occur, and a
    // caller that counts up from 1 meets no gap there.
    return {};
}

}  // namespace document
