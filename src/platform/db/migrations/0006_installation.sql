-- Installation: default settings, the company (business entity 1), the first user, and the
-- modules with the parameters that give each its kind of document.

INSERT INTO engParameter ("Key", Value) VALUES
    ('AccountingActivated', '0'),
    ('AccountingManual', '0'),
    ('AccountingRecalcCosts', '0'),
    ('AccountingSynchroWithSoftwareID', '0'),
    ('AccountingSynchroTypeID', '0'),
    ('AllowCancelSaleIfInvoiceExists', '1'),
    ('Application', ''),
    ('AskForPriceListOnEachItem', '0'),
    ('AskIfTypeOfExpenseNotAssigned', '1'),
    ('AutoGenerateSale', '0'),
    ('AutoGenerateBuy', '0'),
    ('BlockSaleProductNotAvailable', '0'),
    ('BTVersion', '0'),
    ('CFDIAnexo20', '3.3'),
    ('CFDI_DLL', 'Fiscora'),
    ('CheckBalancePerProduct', '0'),
    ('CountryID', '412'),
    ('CreditLimitValidationID', '0'),
    ('CurrencyID', '3'),
    ('DecimalsOtherAmount', '6'),
    ('DocDeliveryControlSaturday', '0'),
    ('DocDeliveryControlSunday', '0'),
    ('DocDeliveryControlHoliday', '0'),
    ('DocSalesUnitPriceDecimals', '2'),
    ('DocSalesWarnCost<UnitPrice', '0'),
    ('DocumentCanSwitchDepotWithProducts', '0'),
    ('DocumentGlobalizationTypeID', '0'),
    ('DocumentInfoBCC', ''),
    ('GroupProductsOnCopyToInvoice', '0'),
    ('LanguageID', '3'),
    ('LastDocumentIDBefore200', '0'),
    ('LimitHourToCreateDocDelivery', ''),
    ('LimitHourToCreateDocDeliveryExpress', ''),
    ('LimitHourToCreateDocDeliveryExpressException', ''),
    ('MetodoDePagoNoIdentificado', 'No Identificado'),
    ('MetodoDePagoNoIdentificadoMP', 'No Identificado'),
    ('NF', '0'),
    ('NumDecimalesMoneda', '2'),
    ('NumDecimalesPUnitario', '6'),
    ('NumDecimalesConceptos', '6'),
    ('OmitirFechaDeCaducidadAlImprimir', '0'),
    ('OverdueSalesValidation', '0'),
    ('OwnedBusinessEntityID', '1'),
    ('PedimentoProcess', '0'),
    ('PeriodicDocumentNbrAnticipatedDays', '0'),
    ('ProductionRawMaterialOutOnFirstLevel', '0'),
    ('RecalcularCostos', '1'),
    ('ShowChkBoxProductKey', '0'),
    ('SMTPServer', ''),
    ('SMTPPort', '587'),
    ('SMTPUser', ''),
    ('SMTPFrom', ''),
    ('SMTPUseTLS', '1'),
    ('TimeToDeliveryOrder', '0'),
    ('TimeToDeliveryOrderExpress', '0'),
    ('TransportAutomaticLoadBasedonUnload', '0'),
    ('UseConsignation', '0'),
    ('UseFormMatrixCapture', '0'),
    ('UseLot', '0'),
    ('UseLotAutomatic', '0'),
    ('UseProductImport', '0'),
    ('UseProductSerialNumber', '0'),
    ('UseProductUnit', '0'),
    ('UseTender', '0');

-- The company: business entity 1, owned, a legal person in Mexico. CFDi stays off
-- (CFDIBusinessEntityID 0) until the company's certificate data is set up.
INSERT INTO orgBusinessEntity (BusinessEntityID, BusinessEntityTypeID, OfficialName, CommercialName, CountryID, LanguageID, IsCorporate, IsOwned, CategoryTypeID, CompanyTypeName, CreatedOn, CreatedBy) VALUES
    (1, 1, 'MI EMPRESA', 'Mi Empresa', 412, 3, 0, -1, 0, '601', '2024-01-01 00:00:00', 1);
INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber, OfficialName, AddressFiscalCountryName, AddressFiscalCountryCode) VALUES
    (1, 'AAA010101AAA', 'MI EMPRESA', 'México', 'MEX');
INSERT INTO orgBusinessEntityCFD (BusinessEntityID, CFDIBusinessEntityID, RutaXMLRecibidos, RutaXMLEmitidos, RutaXMLCobros, OnTest) VALUES
    (1, 0, '', '', '', -1);

-- The placeholder party of receipts whose customer is not known yet.
INSERT INTO orgBusinessEntity (BusinessEntityID, BusinessEntityTypeID, OfficialName, CommercialName, CountryID, LanguageID, IsOwned, CategoryTypeID, CreatedOn, CreatedBy) VALUES
    (2, 2, 'Cliente por identificar', 'Cliente por identificar', 412, 3, 0, 4, '2024-01-01 00:00:00', 1);
INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber, OfficialName) VALUES
    (2, 'XAXX010101000', 'Cliente por identificar');
INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID, CurrencyID, TaxTypeID, PaymentTermID, CreatedOn, CreatedBy) VALUES
    (1, 1, 2, 3, 16, 1, '2024-01-01 00:00:00', 1);

-- The first user, administrator of group 1 (never restricted), language 1 (Spanish).
INSERT INTO orgContact (ContactID, GenderID, FirstName, CountryCityzenshipID, LanguageID, NationalityID, CreatedOn, CreatedBy) VALUES
    (1, 1, 'Administrador', 412, 3, 412, '2024-01-01 00:00:00', 1);
INSERT INTO engUser (UserID, UserName, ContactID, GroupID, LanguageID) VALUES
    (1, 'Administrador', 1, 1, 1);

-- Libraries other than documents that the documents module opens by name.
INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase) VALUES
    (1, 'Clientes', 'Customer', 0),
    (2, 'Proveedores', 'Supplier', 0),
    (3, 'Contactos', 'Contact', 0),
    (4, 'Empleados', 'Employee', 0),
    (5, 'Productos', 'Product', 86),
    (6, 'Licitaciones', 'Tender', 0);

-- Document modules: kind of document and recipient, stock direction (-1/1 out/in, -2/2
-- ordered, 3 counted, 0 none), payment sign (0 takes no payments) and cost recalculation.
CREATE TEMP TABLE seedModule (
    ModuleID INTEGER PRIMARY KEY,
    ModuleName TEXT,
    DocumentTypeID INTEGER,
    DocRecipient INTEGER,
    StockAffectation INTEGER,
    FinancialAffectation INTEGER,
    CostAffectation INTEGER,
    Financial INTEGER,
    DocumentName TEXT
);
INSERT INTO temp.seedModule VALUES
    (20, 'Cotizaciones', 1, 1, 0, 0, 0, 0, 'Cotización'),
    (158, 'Pedidos', 2, 1, -2, 0, 0, 0, 'Pedido'),
    (22, 'Remisiones', 3, 1, -1, 0, 0, 0, 'Remisión'),
    (21, 'Facturas', 5, 1, 0, 1, 0, 0, 'Factura'),
    (23, 'Notas de crédito', 6, 1, 0, -1, 0, 0, 'Nota de crédito'),
    (24, 'Facturas correctivas', 46, 1, 0, 1, 0, 0, 'Factura correctiva'),
    (634, 'Oportunidades', 36, 1, 0, 0, 0, 0, 'Oportunidad'),
    (30, 'Compras', 2, 2, 2, 0, 0, 0, 'Compra'),
    (183, 'Órdenes de compra', 40, 2, 2, 0, 0, 0, 'Orden de compra'),
    (31, 'Recepciones', 3, 2, 1, 0, 1, 0, 'Recepción'),
    (32, 'Facturas de proveedores', 5, 2, 0, -1, 0, 0, 'Factura de proveedor'),
    (33, 'Notas de crédito de proveedores', 6, 2, 0, 1, 0, 0, 'Nota de crédito de proveedor'),
    (40, 'Traspasos', 17, 4, 0, 0, 0, 0, 'Traspaso'),
    (204, 'Traspasos a cuarentena', 17, 4, 0, 0, 0, 0, 'Traspaso a cuarentena'),
    (41, 'Salidas de almacén', 17, 3, -1, 0, 0, 0, 'Salida de almacén'),
    (42, 'Inventario físico', 19, 3, 3, 0, 0, 0, 'Inventario físico'),
    (294, 'Órdenes de producción', 47, 0, 0, 0, 0, 0, 'Orden de producción'),
    (400, 'Salidas de insumos', 24, 3, -1, 0, 0, 0, 'Salida de insumos'),
    (43, 'Entradas de producto terminado', 25, 3, 1, 0, 1, 0, 'Entrada de producto terminado'),
    (44, 'Pago de comisiones', 41, 7, 0, -1, 0, 0, 'Pago de comisiones'),
    (45, 'Dispersión de nómina', 66, 7, 0, -1, 0, 0, 'Dispersión de nómina'),
    (46, 'Cobro masivo', 80, 10, 0, 1, 0, 0, 'Cobro masivo'),
    (47, 'Pago masivo', 81, 9, 0, -1, 0, 0, 'Pago masivo'),
    (248, 'Cobros', 31, 1, 0, 1, 0, 1, 'Cobro'),
    (247, 'Pagos a proveedores', 32, 2, 0, -1, 0, 1, 'Pago'),
    (50, 'Pagos a empleados', 42, 7, 0, -1, 0, 1, 'Pago a empleado'),
    (51, 'Acreedores', 51, 9, 0, 1, 0, 1, 'Movimiento de acreedor'),
    (52, 'Deudores', 52, 10, 0, -1, 0, 1, 'Movimiento de deudor');

INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase)
SELECT ModuleID, ModuleName, 'Document', 0 FROM temp.seedModule;

INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value)
SELECT ModuleID, 'Parámetro', 'DocumentTypeID', 0, -1, 'Tipo de documento', CAST(DocumentTypeID AS TEXT) FROM temp.seedModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocRecipient', 0, -1, 'Destinatario', CAST(DocRecipient AS TEXT) FROM temp.seedModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'StockAffectation', 0, -1, 'Afectación de inventario', CAST(StockAffectation AS TEXT) FROM temp.seedModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'FinancialAffectation', 0, -1, 'Afectación financiera', CAST(FinancialAffectation AS TEXT) FROM temp.seedModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'CostAffectation', 0, -1, 'Afectación de costos', CAST(CostAffectation AS TEXT) FROM temp.seedModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'TableName', 0, -1, 'Tabla',
       CASE WHEN Financial <> 0 THEN 'docFinancialOperation' ELSE 'docDocument' END FROM temp.seedModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'PrimaryKey', 0, -1, 'Llave primaria',
       CASE WHEN Financial <> 0 THEN 'FinancialOperationID' ELSE 'DocumentID' END FROM temp.seedModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocumentName', -1, 0, 'Nombre del documento', DocumentName FROM temp.seedModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocumentNameNew', -1, 0, 'Nombre de un documento nuevo', 'Nuevo ' || DocumentName FROM temp.seedModule;

DROP TABLE temp.seedModule;
