-- Demo company: a small hardware store with customers, suppliers, products, depots, a purchase,
-- a sale from quote to invoice, a counter sale, a transfer and two collections. Dates are
-- relative to the day the demo is created.

UPDATE orgBusinessEntity
SET OfficialName = 'FERRETERIA LA DEMOSTRACION', CommercialName = 'Ferretería La Demostración'
WHERE BusinessEntityID = 1;
UPDATE orgBusinessEntityMainInfo
SET OfficialName = 'FERRETERIA LA DEMOSTRACION', AddressFiscalStreet = 'Av. Juárez', AddressFiscalExtNumber = '100',
    AddressFiscalCity = 'Guadalajara', AddressFiscalMunicipality = 'Guadalajara', AddressFiscalStateProvince = 'Jalisco',
    AddressFiscalZipCode = '44100', BusinessEntityPhone = '33 1234 5678', BusinessEntityEmail = 'ventas@ferreteria-demo.mx'
WHERE BusinessEntityID = 1;

-- Depots: general store, a branch and the quarantine depot.
INSERT INTO orgDepot (DepotID, DepotName, DepotTypeID, BusinessEntityID, OwnedBusinessEntityID, DepotShared, DefaultDepotIn, DefaultDepotOut, CreatedOn, CreatedBy) VALUES
    (1, 'Almacén general', 2, 1, 1, 0, -1, -1, '2024-01-01 00:00:00', 1),
    (2, 'Sucursal Centro', 2, 1, 1, 0, 0, 0, '2024-01-01 00:00:00', 1),
    (3, 'Cuarentena', 4, 1, 1, 0, 0, 0, '2024-01-01 00:00:00', 1);

-- People: a customer who is a natural person, and the store's salesman.
INSERT INTO orgContact (ContactID, GenderID, FirstName, LastNameFather, LastNameMother, CountryCityzenshipID, LanguageID, NationalityID, CreatedOn, CreatedBy) VALUES
    (2, 2, 'María José', 'de la Garza', 'Ruiz', 412, 3, 412, '2024-01-01 00:00:00', 1),
    (3, 1, 'Juan', 'Pérez', 'López', 412, 3, 412, '2024-01-01 00:00:00', 1);
INSERT INTO orgContactMainInfo (ContactID, OfficialNumber, City, StateProvince, ZipCode) VALUES
    (2, 'GARM850101AB2', 'Zapopan', 'Jalisco', '45010'),
    (3, 'PELJ800202CD3', 'Guadalajara', 'Jalisco', '44100');
INSERT INTO orgEmployee (EmployeeID, BusinessEntityID, ContactID, DepotID, CommissionPerc, EmployeeNumber, StatusID, SalesPosition, CreatedOn, CreatedBy) VALUES
    (1, 1, 3, 1, 2, 'E001', 1, -1, '2024-01-01 00:00:00', 1);
INSERT INTO engUser (UserID, UserName, ContactID, GroupID, LanguageID) VALUES
    (2, 'Vendedor', 3, 2, 1);

-- Parties: three customers and two suppliers.
INSERT INTO orgBusinessEntity (BusinessEntityID, BusinessEntityTypeID, ContactID, OfficialName, CommercialName, CountryID, LanguageID, IsOwned, CategoryTypeID, CompanyTypeName, CreatedOn, CreatedBy) VALUES
    (3, 1, 0, 'CONSTRUCCIONES DEL NORTE', 'Construcciones del Norte', 412, 3, 0, 1, '601', '2024-01-01 00:00:00', 1),
    (4, 2, 2, 'María José de la Garza Ruiz', 'María José de la Garza Ruiz', 412, 3, 0, 1, '612', '2024-01-01 00:00:00', 1),
    (5, 2, 0, 'PUBLICO EN GENERAL', 'Público en general', 412, 3, 0, 2, '616', '2024-01-01 00:00:00', 1),
    (6, 1, 0, 'ACEROS Y TORNILLOS DE MEXICO', 'Aceros y Tornillos de México', 412, 3, 0, 0, '601', '2024-01-01 00:00:00', 1),
    (7, 1, 0, 'HERRAMIENTAS PROFESIONALES DE IMPORTACION', 'Herramientas Pro', 412, 3, 0, 0, '601', '2024-01-01 00:00:00', 1);
INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber, OfficialName, AddressFiscalStreet, AddressFiscalExtNumber, AddressFiscalCity, AddressFiscalMunicipality, AddressFiscalStateProvince, AddressFiscalZipCode, AddressFiscalCountryName, AddressFiscalCountryCode, BusinessEntityEmail, MainContactName) VALUES
    (3, 'CNO081215AB1', 'CONSTRUCCIONES DEL NORTE', 'Calz. Independencia', '2500', 'Monterrey', 'Monterrey', 'Nuevo León', '64000', 'México', 'MEX', 'compras@cnorte.mx', 'Ing. Roberto Treviño'),
    (4, 'GARM850101AB2', 'María José de la Garza Ruiz', 'Av. Patria', '1200', 'Zapopan', 'Zapopan', 'Jalisco', '45010', 'México', 'MEX', 'mariajose@correo.mx', 'María José de la Garza Ruiz'),
    (5, 'XAXX010101000', 'PUBLICO EN GENERAL', NULL, NULL, NULL, NULL, NULL, '44100', 'México', 'MEX', NULL, NULL),
    (6, 'ATM950301PQ5', 'ACEROS Y TORNILLOS DE MEXICO', 'Av. Industria', '45', 'Tlaquepaque', 'San Pedro Tlaquepaque', 'Jalisco', '45500', 'México', 'MEX', 'ventas@acerosytornillos.mx', 'Lic. Laura Méndez'),
    (7, 'HPI101010KX4', 'HERRAMIENTAS PROFESIONALES DE IMPORTACION', 'Blvd. Aeropuerto', '310', 'León', 'León', 'Guanajuato', '37545', 'México', 'MEX', 'pedidos@herramientaspro.mx', 'Sr. Andrés Ochoa');
INSERT INTO orgCommunicationChannel (BusinessEntityID, ChannelTypeID, ChannelName, ChannelValue, IsMainChannel) VALUES
    (3, 1, 'eMail', 'compras@cnorte.mx', -1),
    (3, 2, 'Teléfono', '81 8000 1200', -1),
    (4, 1, 'eMail', 'mariajose@correo.mx', -1),
    (6, 1, 'eMail', 'ventas@acerosytornillos.mx', -1),
    (7, 1, 'eMail', 'pedidos@herramientaspro.mx', -1);
INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID, CurrencyID, TaxTypeID, PaymentTermID, CreditLimit, SalesRepContactID, MetodoPago, FormaPago, ReceptorUsoCFDI, CreatedOn, CreatedBy) VALUES
    (2, 1, 3, 3, 16, 3, 100000, 3, 'PPD', '99', 'G03', '2024-01-01 00:00:00', 1),
    (3, 1, 4, 3, 16, 1, 0, 3, 'PUE', '04', 'G01', '2024-01-01 00:00:00', 1),
    (4, 1, 5, 3, 16, 1, 0, 0, 'PUE', '01', 'P01', '2024-01-01 00:00:00', 1);
INSERT INTO orgSupplier (SupplierID, OwnedBusinessEntityID, BusinessEntityID, CurrencyID, PaymentTermID, CreditLimit, TaxTypeID, CreatedOn, CreatedBy) VALUES
    (1, 1, 6, 3, 3, 200000, 16, '2024-01-01 00:00:00', 1),
    (2, 1, 7, 1, 4, 10000, 16, '2024-01-01 00:00:00', 1);

-- The store's cash box and bank account.
INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, FinancialEntityNumber, CLABE, CurrencyID, BankCode, BankName, PaymentMethod, IsDefault, CreatedOn, CreatedBy) VALUES
    (1, 'Caja general', 3, 1, '', '', 3, 0, '', '01', -1, '2024-01-01 00:00:00', 1),
    (2, 'BBVA cuenta de cheques', 1, 1, '0123456789', '012320001234567891', 3, 12, 'BBVA BANCOMER', '02,03,04,28', 0, '2024-01-01 00:00:00', 1);

-- Expense types.
INSERT INTO engRefExpense (ExpenseID, CategoryName, ItemName, ItemOrder, FinancialCoef, TaxTypeID, DeductiblePerc, CountryID, CreatedOn, CreatedBy) VALUES
    (1, 'Servicios', 'Luz', 1, -1, 16, 100, 0, '2024-01-01 00:00:00', 1),
    (2, 'Servicios', 'Agua', 2, -1, 3, 100, 0, '2024-01-01 00:00:00', 1),
    (3, 'Renta', 'Local', 3, -1, 16, 100, 0, '2024-01-01 00:00:00', 1);

-- Products with their units, list prices and costs in pesos; product 7 is a kit counted
-- through its components.
INSERT INTO orgProduct (ProductID, ProductKey, Category1, ProductName, PriceList, CurrencyID, TaxTypeID, TaxPerc, ProductTypeID, CountryID, Unit, UnitSale, UnitBuy, UnitFiscal, CostPrice, AvailableForSale, SalePriceTypeID, ApplyGlobalDiscount, ApplyCustomerDiscount, ClaveProdServ, ClaveUnidad, CreatedOn, CreatedBy) VALUES
    (1, 'MAR-16', 'Herramientas', 'Martillo de uña 16 oz', 185, 3, 16, 16, 1, 412, 'PZA', 'PZA', 'PZA', 'H87', 110, -1, 0, -1, -1, '27111602', 'H87', '2024-01-01 00:00:00', 1),
    (2, 'DES-PH2', 'Herramientas', 'Desarmador de cruz PH2', 65, 3, 16, 16, 1, 412, 'PZA', 'PZA', 'PZA', 'H87', 38, -1, 0, -1, -1, '27111701', 'H87', '2024-01-01 00:00:00', 1),
    (3, 'TOR-112', 'Tornillería', 'Tornillo para madera 1 1/2 pulg. (caja con 100)', 120, 3, 16, 16, 1, 412, 'CAJ', 'CAJ', 'CAJ', 'XBX', 70, -1, 0, -1, -1, '31161500', 'XBX', '2024-01-01 00:00:00', 1),
    (4, 'CAB-12', 'Eléctrico', 'Cable THW calibre 12', 14.5, 3, 16, 16, 1, 412, 'M', 'M', 'M', 'MTR', 9.2, -1, 0, -1, -1, '26121600', 'MTR', '2024-01-01 00:00:00', 1),
    (5, 'PIN-19', 'Pinturas', 'Pintura vinílica blanca 19 L', 1450, 3, 16, 16, 1, 412, 'CUB', 'CUB', 'CUB', 'XBJ', 980, -1, 0, -1, -1, '31211500', 'XBJ', '2024-01-01 00:00:00', 1),
    (6, 'CEM-50', 'Construcción', 'Cemento gris 50 kg', 235, 3, 16, 16, 1, 412, 'BTO', 'BTO', 'BTO', 'XSA', 190, -1, 0, -1, -1, '30111601', 'XSA', '2024-01-01 00:00:00', 1),
    (7, 'KIT-BAS', 'Herramientas', 'Kit básico: martillo y desarmador', 230, 3, 16, 16, 3, 412, 'PZA', 'PZA', 'PZA', 'KT', 0, -1, 0, -1, -1, '27111602', 'KT', '2024-01-01 00:00:00', 1);
INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity, Unit, Description, UnitPrice, Total, ProductKey, Facturar) VALUES
    (7, 1, 1, 'PZA', 'Martillo de uña 16 oz', 0, 0, 'MAR-16', 0),
    (7, 2, 1, 'PZA', 'Desarmador de cruz PH2', 0, 0, 'DES-PH2', 0);
INSERT INTO orgProductUnitConversion (ProductID, Unit1, UnitQty1, Unit2, UnitQty2) VALUES
    (3, 'CAJ', 1, 'PZA', 100);
INSERT INTO orgProductSupplier (ProductID, SupplierID, RefSupplier, CostPrice, CurrencyID) VALUES
    (1, 1, 'AT-MAR16', 110, 3),
    (2, 1, 'AT-DESPH2', 38, 3),
    (3, 1, 'AT-T112C', 70, 3),
    (4, 1, 'AT-THW12', 9.2, 3),
    (5, 2, 'HP-PV19', 57.65, 1),
    (6, 1, 'AT-CEM50', 190, 3);

-- Documents (amounts follow from the lines further down), dated back from the day the demo is made:
-- the counter sale F 2 two days back, inside the SAT's 72 hours for stamping; today's at the start
-- of the day, never later than the moment the demo is made.
CREATE TEMP TABLE demoDocument (
    DocumentID INTEGER PRIMARY KEY, ModuleID INTEGER, BusinessEntityID INTEGER, DepotID INTEGER,
    FolioPrefix TEXT, Folio TEXT, DaysAgo INTEGER, Title TEXT, PaymentTermID INTEGER,
    SourceDocumentID INTEGER, DestinationDocumentID INTEGER, SalesRep INTEGER, TotalLetter TEXT
);
INSERT INTO temp.demoDocument VALUES
    (1, 31, 6, 1, 'E', '1', 30, 'Compra inicial de mercancía', 3, 0, 2, 0, 'TREINTA Y DOS MIL SETECIENTOS DOCE PESOS 00/100 M.N.'),
    (2, 32, 6, 1, 'A', '5531', 30, 'Factura A-5531 de la compra inicial', 3, 1, 0, 0, 'TREINTA Y DOS MIL SETECIENTOS DOCE PESOS 00/100 M.N.'),
    (3, 20, 3, 1, 'C', '1', 12, 'Material para obra Cumbres', 3, 0, 4, 3, 'SIETE MIL CIENTO TREINTA Y CUATRO PESOS 00/100 M.N.'),
    (4, 158, 3, 1, 'P', '1', 10, 'Material para obra Cumbres', 3, 3, 5, 3, 'SIETE MIL CIENTO TREINTA Y CUATRO PESOS 00/100 M.N.'),
    (5, 22, 3, 1, 'R', '1', 8, 'Material para obra Cumbres', 3, 4, 6, 3, 'SIETE MIL CIENTO TREINTA Y CUATRO PESOS 00/100 M.N.'),
    (6, 21, 3, 1, 'F', '1', 8, 'Material para obra Cumbres', 3, 5, 0, 3, 'SIETE MIL CIENTO TREINTA Y CUATRO PESOS 00/100 M.N.'),
    (7, 21, 5, 1, 'F', '2', 2, 'Venta de mostrador', 1, 0, 0, 3, 'NOVECIENTOS VEINTIDÓS PESOS 20/100 M.N.'),
    (8, 40, 1, 1, 'T', '1', 5, 'Surtido de la sucursal Centro', 0, 0, 0, 0, 'NOVECIENTOS TREINTA PESOS 00/100 M.N.'),
    (9, 21, 5, 1, 'F', '3', 2, 'Venta de mostrador cancelada', 1, 0, 0, 3, 'DOSCIENTOS SESENTA Y SEIS PESOS 80/100 M.N.'),
    (10, 21, 5, 1, 'F', '4', 1, 'Venta capturada por error', 1, 0, 0, 3, 'CIENTO CINCUENTA PESOS 80/100 M.N.'),
    (11, 23, 3, 1, 'NC', '1', 0, 'Bonificación de cemento de la factura F 1', 3, 0, 0, 3, 'QUINIENTOS CUARENTA Y CINCO PESOS 20/100 M.N.');

INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, BusinessEntityID, ModuleID, DepotID, FolioPrefix, Folio,
                         DateDocument, Title, SalesRepContactID, LanguageID, CurrencyID, Rate, PaymentTermID, TotalLetter,
                         StatusExtraID, CreatedOn, CreatedBy, SourceDocumentID, DestinationDocumentID,
                         DocumentTypeID, DocRecipientID)
SELECT d.DocumentID, 1, d.BusinessEntityID, d.ModuleID, d.DepotID, d.FolioPrefix, d.Folio,
       min(strftime('%Y-%m-%d 10:00:00', 'now', 'localtime', '-' || d.DaysAgo || ' days'),
           strftime('%Y-%m-%d 00:00:00', 'now', 'localtime')), d.Title, d.SalesRep, 3, 3, 1,
       d.PaymentTermID, d.TotalLetter, 0,
       min(strftime('%Y-%m-%d 10:00:00', 'now', 'localtime', '-' || d.DaysAgo || ' days'),
           strftime('%Y-%m-%d 00:00:00', 'now', 'localtime')), 1,
       d.SourceDocumentID, d.DestinationDocumentID, p.DocumentTypeID, p.DocRecipient
FROM temp.demoDocument AS d
INNER JOIN vwQTVDocumentMainParameters AS p ON p.ModuleID = d.ModuleID;

UPDATE docDocument SET SupplierInvoiceNumber = 'A-5531', SupplierInvoiceDate = DateDocument WHERE DocumentID = 2;
UPDATE docDocument SET DepotIDFrom = 1, DepotIDTo = 2 WHERE DocumentID = 8;
UPDATE docDocument SET ReceptorUsoCFDI = 'G03' WHERE DocumentID IN (3, 4, 5, 6);
UPDATE docDocument SET ReceptorUsoCFDI = 'P01' WHERE DocumentID = 7;
UPDATE docDocument SET ReceptorUsoCFDI = 'G02' WHERE DocumentID = 11;
UPDATE docDocument SET StatusDeliveryID = 1 WHERE DocumentID = 4;
-- A cancelled invoice and a deleted one.
UPDATE docDocument SET CancelledOn = strftime('%Y-%m-%d 18:00:00', 'now', 'localtime', '-2 days'), CancelledBy = 1
WHERE DocumentID = 9;
UPDATE docDocument SET DeletedOn = strftime('%Y-%m-%d 18:00:00', 'now', 'localtime', '-1 days'), DeletedBy = 1
WHERE DocumentID = 10;

INSERT INTO docDocumentExtra (DocumentID) SELECT DocumentID FROM temp.demoDocument;

-- Lines: prices in the document's currency, tax rates as fractions.
CREATE TEMP TABLE demoItem (
    DocumentItemID INTEGER PRIMARY KEY, DocumentID INTEGER, LineNumber INTEGER, ProductID INTEGER,
    Quantity REAL, UnitPrice REAL, TaxTypeID INTEGER, TaxPerc REAL, DeliverDocumentItemID INTEGER
);
INSERT INTO temp.demoItem VALUES
    (1, 1, 1, 1, 20, 110, 16, 0.16, 0),
    (2, 1, 2, 2, 50, 38, 16, 0.16, 0),
    (3, 1, 3, 3, 30, 70, 16, 0.16, 0),
    (4, 1, 4, 4, 500, 9.2, 16, 0.16, 0),
    (5, 1, 5, 5, 10, 980, 16, 0.16, 0),
    (6, 1, 6, 6, 40, 190, 16, 0.16, 0),
    (7, 2, 1, 1, 20, 110, 16, 0.16, 0),
    (8, 2, 2, 2, 50, 38, 16, 0.16, 0),
    (9, 2, 3, 3, 30, 70, 16, 0.16, 0),
    (10, 2, 4, 4, 500, 9.2, 16, 0.16, 0),
    (11, 2, 5, 5, 10, 980, 16, 0.16, 0),
    (12, 2, 6, 6, 40, 190, 16, 0.16, 0),
    (13, 3, 1, 6, 20, 235, 16, 0.16, 0),
    (14, 3, 2, 4, 100, 14.5, 16, 0.16, 0),
    (15, 4, 1, 6, 20, 235, 16, 0.16, 0),
    (16, 4, 2, 4, 100, 14.5, 16, 0.16, 0),
    (17, 5, 1, 6, 20, 235, 16, 0.16, 15),
    (18, 5, 2, 4, 100, 14.5, 16, 0.16, 16),
    (19, 6, 1, 6, 20, 235, 16, 0.16, 0),
    (20, 6, 2, 4, 100, 14.5, 16, 0.16, 0),
    (21, 7, 1, 1, 2, 185, 16, 0.16, 0),
    (22, 7, 2, 2, 3, 65, 16, 0.16, 0),
    (23, 7, 3, 7, 1, 230, 16, 0.16, 0),
    (24, 8, 1, 1, 5, 110, 4, 0, 0),
    (25, 8, 2, 2, 10, 38, 4, 0, 0),
    (26, 9, 1, 7, 1, 230, 16, 0.16, 0),
    (27, 10, 1, 2, 2, 65, 16, 0.16, 0),
    (28, 11, 1, 6, 2, 235, 16, 0.16, 0);

INSERT INTO docDocumentItem (DocumentItemID, DocumentID, DateItem, Quantity, QuantityInventory, ProductID, Description,
                             DiscountPerc, TaxTypeID, TaxPerc, UnitPrice, Total, MustBeDelivered, CostPrice, LineNumber,
                             DeliverDocumentItemID, ApplyGlobalDiscount, ProductKey, CurrencyID, DepotID, TotalWithDiscount,
                             Unit, TotalCost, IVABase, CoefUnit, AmountWithTax)
SELECT i.DocumentItemID, i.DocumentID, d.DateDocument, i.Quantity, 0, i.ProductID, p.ProductName,
       0, i.TaxTypeID, i.TaxPerc, i.UnitPrice, ROUND(i.Quantity * i.UnitPrice, 2),
       CASE WHEN d.ModuleID = 158 THEN -1 ELSE 0 END, p.CostPrice, i.LineNumber,
       i.DeliverDocumentItemID, -1, p.ProductKey, 3, d.DepotID, ROUND(i.Quantity * i.UnitPrice, 2),
       p.Unit, ROUND(i.Quantity * p.CostPrice, 2), ROUND(i.Quantity * i.UnitPrice, 2), 1,
       ROUND(i.Quantity * i.UnitPrice * (1 + i.TaxPerc), 2)
FROM temp.demoItem AS i
INNER JOIN docDocument AS d ON d.DocumentID = i.DocumentID
INNER JOIN orgProduct AS p ON p.ProductID = i.ProductID;

UPDATE docDocument
SET SubTotal = (SELECT ROUND(SUM(Total), 2) FROM docDocumentItem AS i WHERE i.DocumentID = docDocument.DocumentID),
    SubTotalWithDiscount = (SELECT ROUND(SUM(Total), 2) FROM docDocumentItem AS i WHERE i.DocumentID = docDocument.DocumentID),
    TotalTax = (SELECT ROUND(SUM(Total * TaxPerc), 2) FROM docDocumentItem AS i WHERE i.DocumentID = docDocument.DocumentID),
    TotalCost = (SELECT ROUND(SUM(TotalCost), 2) FROM docDocumentItem AS i WHERE i.DocumentID = docDocument.DocumentID),
    TotalDiscount = 0, TotalRetention = 0
WHERE DocumentID IN (SELECT DocumentID FROM temp.demoDocument);
UPDATE docDocument SET Total = ROUND(SubTotal + TotalTax, 2)
WHERE DocumentID IN (SELECT DocumentID FROM temp.demoDocument);

-- CFDi data of the invoices (not stamped).
INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, TipoComprobanteID, Anexo20Ver, ReceptorUsoCFDI, MetodoPago, FormaPago) VALUES
    (6, 0, 0, 1, '3.3', 'G03', 'PPD', '99'),
    (7, 0, 0, 1, '3.3', 'P01', 'PUE', '01'),
    (11, 0, 0, 2, '3.3', 'G02', 'PUE', '01');
-- None of them is stamped yet: none carries a folio fiscal.

-- Two extra line columns of the invoices: a free alias and the product's state, picked from a
-- value list.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES
    ('EstadoProducto', 1, 'Nuevo', 1),
    ('EstadoProducto', 2, 'Reacondicionado', 2),
    ('EstadoProducto', 3, 'Usado', 3);
INSERT INTO engDocumentExtraField (ModuleID, FieldName, FieldCaption, ColType, ColEditType, ColPosition, ColWidth, ColFormat, SQLValueList) VALUES
    (21, 'Alias', 'Alias', 0, 1, 8, 1400, '', ''),
    (21, 'ProductStatus', 'Estado', 0, 3, 9, 1500, '',
     'SELECT ItemValue, ItemValue FROM engRefCombo WHERE CboGroupName=''EstadoProducto'' AND DeletedOn Is Null ORDER BY cboOrder');

-- Stock: the purchase reception brings stock in, the delivery takes it out, the transfer moves
-- it from the general store to the branch.
INSERT INTO orgProductKardex (DocumentID, DocumentItemID, ProductID, DepotID, MatrixKey1, MatrixKey2, Quantity, UnitCost, DateTransaction, Cancelled)
SELECT i.DocumentID, i.DocumentItemID, i.ProductID, 1, '', '', i.Quantity, i.UnitPrice, d.DateDocument, 0
FROM docDocumentItem AS i INNER JOIN docDocument AS d ON d.DocumentID = i.DocumentID
WHERE i.DocumentID = 1
UNION ALL
SELECT i.DocumentID, i.DocumentItemID, i.ProductID, 1, '', '', -i.Quantity, i.CostPrice, d.DateDocument, 0
FROM docDocumentItem AS i INNER JOIN docDocument AS d ON d.DocumentID = i.DocumentID
WHERE i.DocumentID IN (5, 8)
UNION ALL
SELECT i.DocumentID, i.DocumentItemID, i.ProductID, 2, '', '', i.Quantity, i.CostPrice, d.DateDocument, 0
FROM docDocumentItem AS i INNER JOIN docDocument AS d ON d.DocumentID = i.DocumentID
WHERE i.DocumentID = 8;

-- Collections: an advance by transfer on invoice F 1 and the cash payment of the counter sale.
INSERT INTO docFinancialOperation (FinancialOperationID, CurrencyID, DateOperation, DateAffectation, FinancialEntityID, Amount, Rate,
                                   AmountPaidCurrency, PaymentMethodID, Description, DebitCreditCoef, Validated, CreatedOn, CreatedBy,
                                   UserID, BusinessEntityID, FinancialEntityAmount, Reference, ModuleID, OwnedBusinessEntityID,
                                   ContactID, AmountRate, DocumentTypeID, DocRecipientID, RFC, RecipientName, TotalLetter)
VALUES
    (1, 3, strftime('%Y-%m-%d 12:00:00', 'now', 'localtime', '-2 days'), strftime('%Y-%m-%d 12:00:00', 'now', 'localtime', '-2 days'),
     2, 3000, 1, 3000, 3, 'Anticipo de la factura F 1', 1, 0, strftime('%Y-%m-%d 12:00:00', 'now', 'localtime', '-2 days'), 1,
     NULL, 3, 3000, 'SPEI 4471', 248, 1, 0, 3000, 31, 1, 'CNO081215AB1', 'CONSTRUCCIONES DEL NORTE', 'TRES MIL PESOS 00/100 M.N.'),
    (2, 3, strftime('%Y-%m-%d 13:00:00', 'now', 'localtime', '-2 days'), strftime('%Y-%m-%d 13:00:00', 'now', 'localtime', '-2 days'),
     1, 922.2, 1, 922.2, 1, 'Pago de la factura F 2', 1, 0, strftime('%Y-%m-%d 13:00:00', 'now', 'localtime', '-2 days'), 1,
     NULL, 5, 922.2, '', 248, 1, 0, 922.2, 31, 1, 'XAXX010101000', 'PUBLICO EN GENERAL', 'NOVECIENTOS VEINTIDÓS PESOS 20/100 M.N.');
INSERT INTO docDocumentPayment (DocumentPaymentID, DocumentID, FinancialOperationID, PaymentWithDocumentID, DateOperation, Amount, Rate, AmountPaidCurrency, PartialityNumber)
SELECT 1, 6, 1, 0, DateOperation, 3000, 1, 3000, 1 FROM docFinancialOperation WHERE FinancialOperationID = 1
UNION ALL
SELECT 2, 7, 2, 0, DateOperation, 922.2, 1, 922.2, 1 FROM docFinancialOperation WHERE FinancialOperationID = 2;
INSERT INTO docDocumentPaymentEspejo (DocumentPaymentID, DocumentID, FinancialOperationID, PaymentWithDocumentID, DateOperation, Amount, Rate, AmountPaidCurrency, PartialityNumber)
SELECT DocumentPaymentID, DocumentID, FinancialOperationID, PaymentWithDocumentID, DateOperation, Amount, Rate, AmountPaidCurrency, PartialityNumber
FROM docDocumentPayment;

-- Paid amount, balance and paid status (1 paid, 2 partly paid, 3 unpaid) of every document.
UPDATE docDocument
SET TotalPaid = IFNULL((SELECT ROUND(SUM(Amount), 2) FROM docDocumentPayment AS p
                        WHERE p.DocumentID = docDocument.DocumentID AND p.DeletedOn IS NULL), 0)
WHERE DocumentID IN (SELECT DocumentID FROM temp.demoDocument);
UPDATE docDocument
SET Balance = ROUND(Total - TotalPaid, 2),
    StatusPaidID = CASE WHEN ABS(TotalPaid) < 0.005 THEN 3
                        WHEN ABS(Total - TotalPaid) <= 0.01 THEN 1
                        ELSE 2 END,
    DateLastPayment = (SELECT MAX(DateOperation) FROM docDocumentPayment AS p WHERE p.DocumentID = docDocument.DocumentID)
WHERE DocumentID IN (SELECT DocumentID FROM temp.demoDocument);

-- Lots and serial numbers. The cement (product 6) is tracked by lot: the purchase reception
-- brings two lots into the general store and the delivery takes 20 bags of the first one out.
-- The hammer (product 1) is tracked by serial number: the purchase brings MAR-0001 to MAR-0020 in,
-- the counter sale takes the first two out and the transfer moves the last five to the branch
-- (an exit from the general store and its mirror entry into the branch).
UPDATE orgProduct SET UseLot = -1 WHERE ProductID = 6;
UPDATE orgProduct SET UseSerialNumber = -1 WHERE ProductID = 1;
INSERT INTO docDocumentLot (DocumentID, DocumentItemID, Quantity, ProductID, Lot, ExpirationDate, DepotID, CreatedOn, CreatedBy)
SELECT d.DocumentID, l.DocumentItemID, l.Quantity, 6, l.Lot,
       strftime('%Y-%m-01 00:00:00', 'now', 'localtime', l.Expiry), 1, d.DateDocument, 1
FROM (SELECT 1 AS DocumentID, 6 AS DocumentItemID, 25 AS Quantity, 'CEM-2401' AS Lot, '+7 months' AS Expiry
      UNION ALL SELECT 1, 6, 15, 'CEM-2402', '+10 months'
      UNION ALL SELECT 5, 17, -20, 'CEM-2401', '+7 months') AS l
INNER JOIN docDocument AS d ON d.DocumentID = l.DocumentID;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20),
moves(DocumentID, DocumentItemID, Quantity, DepotID, i) AS (
    SELECT 1, 1, 1, 1, i FROM n
    UNION ALL SELECT 7, 21, -1, 1, i FROM n WHERE i <= 2
    UNION ALL SELECT 8, 24, -1, 1, i FROM n WHERE i > 15
    UNION ALL SELECT 8, 24, 1, 2, i FROM n WHERE i > 15)
INSERT INTO docDocumentSerialNumber (DocumentID, DocumentItemID, Quantity, ProductID, SerialNumber, DepotID, StatusID, CreatedOn, CreatedBy)
SELECT m.DocumentID, m.DocumentItemID, m.Quantity, 1, 'MAR-' || substr('000' || m.i, -4), m.DepotID, 0, d.DateDocument, 1
FROM moves AS m INNER JOIN docDocument AS d ON d.DocumentID = m.DocumentID;

DROP TABLE temp.demoItem;
DROP TABLE temp.demoDocument;

-- Racks of the general store and of the branch (one retired), the conditions of goods on racks,
-- and pallets of 10 boxes for the cement.
INSERT INTO orgDepotRack (DepotRackID, DepotID, RackNumber, RackName, RackPosition, RackLevel, RackHeight, RackWidth, RackDepth, UserID, CreatedOn, CreatedBy, DeletedOn, DeletedBy) VALUES
    (1, 1, '1', 'A-01-1', 1, 1, 2.5, 1.2, 1, 1, '2024-01-01 00:00:00', 1, NULL, 0),
    (2, 1, '1', 'A-01-2', 1, 2, 2.5, 1.2, 1, 1, '2024-01-01 00:00:00', 1, NULL, 0),
    (3, 1, '2', 'A-02-1', 2, 1, 2.5, 1.2, 1, 1, '2024-01-01 00:00:00', 1, NULL, 0),
    (4, 2, '1', 'C-01-1', 1, 1, 2, 1, 1, 1, '2024-01-01 00:00:00', 1, NULL, 0),
    (5, 2, '2', 'C-02-1', 2, 1, 2, 1, 1, 1, '2024-01-01 00:00:00', 1, NULL, 0),
    (6, 2, '9', 'C-09-1', 9, 1, 2, 1, 1, 1, '2024-01-01 00:00:00', 1, '2024-06-01 00:00:00', 1);
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES
    ('ProductCondition', 1, 'Nuevo', 1),
    ('ProductCondition', 2, 'Dañado', 2),
    ('ProductCondition', 3, 'En revisión', 3);
UPDATE orgProduct SET BoxesPerPallet = 10 WHERE ProductID = 6;

-- The SAT register: a supplier invoice from Aceros y Tornillos whose concept carries the
-- supplier's reference of the cement, and the supplier's payment complement for it (paid by
-- transfer from the store's bank account); their files are in "XMLRecibidos/Procesado".
INSERT INTO docDocumentCFDiSAT (DocSATID, OwnedBusinessEntityID, UUID, TipoEmisionID, DocumentID, Status, ConciliationStatusID, XMLFileName, RazonSocial, RFCEmisor, RFCReceptor, TipoComprobante, FechaEmision, FechaCertificacion, Total, SubTotal, IVA16, TipoCambio, Serie, Folio, Moneda, FormaDePago, MetodoDePago, UsoCFDI, Version, CreatedOn) VALUES
    (1, 1, '7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F21', 0, 0, 'Vigente', 0, 'ATM-F-2050.xml', 'ACEROS Y TORNILLOS DE MEXICO', 'ATM950301PQ5', 'AAA010101AAA', 'I - Ingreso', '2024-03-05 10:00:00', '2024-03-05 10:00:00', 4408, 3800, 608, 1, 'F', '2050', 'MXN', '03 - Transferencia electrónica de fondos', 'PPD - Pago en parcialidades o diferido', 'G01 - Adquisición de mercancias', '3.3', '2024-03-05 10:30:00'),
    (2, 1, '7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F22', 0, 0, 'Vigente', 0, 'ATM-P-2050.xml', 'ACEROS Y TORNILLOS DE MEXICO', 'ATM950301PQ5', 'AAA010101AAA', 'P - Pago', '2024-03-10 12:00:00', '2024-03-10 12:00:00', 4408, 0, 0, 1, 'P', '2050', 'XXX', '99', NULL, 'P01 - Por definir', '3.3', '2024-03-10 12:30:00');
INSERT INTO docDocumentItemCFDiSAT (DocSATID, Cantidad, Unidad, NoIdentificacion, Descripcion, ValorUnitario, Importe, ClaveProdServ, ClaveUnidad, IVAPerc, ProductID, ExpenseTypeID) VALUES
    (1, 20, 'Bulto', 'AT-CEM50', 'Cemento gris 50 kg', 190, 3800, '30111601', 'XSA', 16, 0, 0),
    (2, 1, NULL, NULL, 'Pago', 0, 0, '84111506', 'ACT', 0, 0, 0);

-- The addenda definition of CONSTRUCCIONES DEL NORTE: two line fields, the buyer's order number
-- and the unloading dock from a short list.
INSERT INTO engAddendaDefinicion (AddendaDefinicionID, Activado, TipoModeloID) VALUES (1, -1, 1);
INSERT INTO engAddendaDefinicionItem (AddendaDefinicionID, ModuleTypeID, CampoExistente, NombreCampo, TipoControlID, ListaSencilla) VALUES
    (1, 4, 'Addenda1', 'Orden de compra', 1, NULL),
    (1, 4, 'Addenda2', 'Andén', 2, 'A1=Andén 1;A2=Andén 2');
UPDATE orgCustomer SET AddendaDefinicionID = 1 WHERE CustomerID = 2;
-- and a header field, the store's supplier number at the customer (not required).
INSERT INTO engAddendaDefinicionItem (AddendaDefinicionID, ModuleTypeID, CampoExistente, CampoObligatorio, NombreCampo,
                                      TipoControlID) VALUES
    (1, 2, 'NumProveedor', 0, 'Número de proveedor', 1);

-- The store numbers its documents: one series per document module in the general store, each
-- continuing after the demo's own documents, the next folio given on save without asking.
INSERT INTO engDocumentFolio (Serie, DepotID, ModuleID, OwnedBusinessEntityID) VALUES
    ('C', 1, 20, 1),
    ('P', 1, 158, 1),
    ('R', 1, 22, 1),
    ('F', 1, 21, 1),
    ('NC', 1, 23, 1),
    ('OC', 1, 183, 1),
    ('E', 1, 31, 1),
    ('T', 1, 40, 1),
    ('IF', 1, 42, 1);
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value)
SELECT m.ModuleID, 'Folio', k.ParameterKey, k.ParameterCaption, '1'
FROM (SELECT 20 AS ModuleID UNION ALL SELECT 158 UNION ALL SELECT 22 UNION ALL SELECT 21 UNION ALL SELECT 23
      UNION ALL SELECT 183 UNION ALL SELECT 31 UNION ALL SELECT 40 UNION ALL SELECT 42) AS m
CROSS JOIN (SELECT 'ShowSerie' AS ParameterKey, 'Mostrar Serie' AS ParameterCaption
            UNION ALL SELECT 'FolioMandatory', 'Folio Obligatorio'
            UNION ALL SELECT 'AutogenerateNextFolio', 'Asignar Folio siguiente automaticamente') AS k;

-- The conversions the store uses, none of which has to ask for its module: quotes become invoices
-- or orders ("Copiar a Venta" finds the store's one module of customer orders, 158, by itself),
-- orders and remisiones become invoices.
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (20, 'Menu', 'CopyToInvoice', 'Copiar a Factura', '1'),
    (20, 'Menu', 'CopyToInvoiceModuleID', 'ID Módulo (Copiar a Factura)', '21'),
    (20, 'Menu', 'CopyToSale', 'Copiar a Venta', '1'),
    (158, 'Menu', 'CopyToInvoice', 'Copiar a Factura', '1'),
    (158, 'Menu', 'CopyToInvoiceModuleID', 'ID Módulo (Copiar a Factura)', '21'),
    (22, 'Menu', 'CopyToInvoice', 'Copiar a Factura', '1'),
    (22, 'Menu', 'CopyToInvoiceModuleID', 'ID Módulo (Copiar a Factura)', '21');

-- The store issues CFDi: its stamping provider's address (CFDI_PAC_URL) is what it still has
-- to set up.
UPDATE orgBusinessEntityCFD SET CFDIBusinessEntityID = 1 WHERE BusinessEntityID = 1;

-- A remisión not invoiced yet, paid in three instalments: each run of "Facturar por agenda"
-- invoices the next one.
INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DepotID, FolioPrefix, Folio, DateDocument,
                         Title, SalesRepContactID, LanguageID, CurrencyID, Rate, PaymentTermID, StatusExtraID, CreatedOn,
                         CreatedBy, SourceDocumentID, DestinationDocumentID, DocumentTypeID, DocRecipientID,
                         ReceptorUsoCFDI, SubTotal, SubTotalWithDiscount, TotalTax, TotalCost, TotalDiscount,
                         TotalRetention, Total, TotalPaid, Balance, TotalLetter)
SELECT 1, 3, 22, 1, 'R', '2', strftime('%Y-%m-%d 10:00:00', 'now', 'localtime', '-4 days'),
       'Material para obra Valle Real', 3, 3, 3, 1, 3, 0, strftime('%Y-%m-%d 10:00:00', 'now', 'localtime', '-4 days'),
       1, 0, 0, p.DocumentTypeID, p.DocRecipient, 'G03', 3000, 3000, 480, 0, 0, 0, 3480, 0, 3480,
       'TRES MIL CUATROCIENTOS OCHENTA PESOS 00/100 M.N.'
FROM vwQTVDocumentMainParameters AS p WHERE p.ModuleID = 22;
INSERT INTO docDocumentExtra (DocumentID)
SELECT DocumentID FROM docDocument WHERE ModuleID = 22 AND FolioPrefix = 'R' AND Folio = '2';
INSERT INTO docDocumentItem (DocumentID, DateItem, Quantity, QuantityInventory, ProductID, Description, DiscountPerc,
                             TaxTypeID, TaxPerc, UnitPrice, Total, MustBeDelivered, CostPrice, LineNumber,
                             DeliverDocumentItemID, ApplyGlobalDiscount, ProductKey, CurrencyID, DepotID,
                             TotalWithDiscount, Unit, TotalCost, IVABase, CoefUnit, AmountWithTax)
SELECT d.DocumentID, d.DateDocument, l.Quantity, 0, p.ProductID, p.ProductName, 0, 16, 0.16, l.UnitPrice,
       ROUND(l.Quantity * l.UnitPrice, 2), 0, p.CostPrice, l.LineNumber, 0, -1, p.ProductKey, 3, 1,
       ROUND(l.Quantity * l.UnitPrice, 2), p.Unit, ROUND(l.Quantity * p.CostPrice, 2),
       ROUND(l.Quantity * l.UnitPrice, 2), 1, ROUND(l.Quantity * l.UnitPrice * 1.16, 2)
FROM (SELECT 1 AS LineNumber, 6 AS ProductID, 10 AS Quantity, 235 AS UnitPrice
      UNION ALL SELECT 2, 4, 100, 6.5) AS l
INNER JOIN orgProduct AS p ON p.ProductID = l.ProductID
CROSS JOIN docDocument AS d
WHERE d.ModuleID = 22 AND d.FolioPrefix = 'R' AND d.Folio = '2';
UPDATE docDocument SET TotalCost = (SELECT ROUND(SUM(TotalCost), 2) FROM docDocumentItem AS i
                                    WHERE i.DocumentID = docDocument.DocumentID)
WHERE ModuleID = 22 AND FolioPrefix = 'R' AND Folio = '2';
INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, TotalPerc, Amount, Total, PartialityNumber, CreatedOn,
                                      CreatedBy)
SELECT d.DocumentID, strftime('%Y-%m-%d 00:00:00', 'now', 'localtime', a.Days || ' days'), 100.0 / 3, 1160, 1160,
       a.PartialityNumber, d.CreatedOn, 1
FROM (SELECT 1 AS PartialityNumber, 26 AS Days UNION ALL SELECT 2, 56 UNION ALL SELECT 3, 86) AS a
CROSS JOIN docDocument AS d
WHERE d.ModuleID = 22 AND d.FolioPrefix = 'R' AND d.Folio = '2';

-- An open order of the store, P 2, nothing delivered yet: 10 boxes of screws and 2 buckets of
-- paint, both in stock in the general store. Orders are delivered as remisiones (module 22).
INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DepotID, FolioPrefix, Folio, DateDocument,
                         Title, SalesRepContactID, LanguageID, CurrencyID, Rate, PaymentTermID, StatusExtraID, CreatedOn,
                         CreatedBy, SourceDocumentID, DestinationDocumentID, DocumentTypeID, DocRecipientID,
                         StatusDeliveryID, ReceptorUsoCFDI)
SELECT 1, 3, 158, 1, 'P', '2', strftime('%Y-%m-%d 10:00:00', 'now', 'localtime', '-1 days'), 'Material para obra Jardines',
       3, 3, 3, 1, 3, 0, strftime('%Y-%m-%d 10:00:00', 'now', 'localtime', '-1 days'), 1, 0, 0, p.DocumentTypeID,
       p.DocRecipient, 3, 'G03'
FROM vwQTVDocumentMainParameters AS p WHERE p.ModuleID = 158;
INSERT INTO docDocumentExtra (DocumentID)
SELECT DocumentID FROM docDocument WHERE ModuleID = 158 AND FolioPrefix = 'P' AND Folio = '2';
INSERT INTO docDocumentItem (DocumentID, DateItem, Quantity, QuantityInventory, ProductID, Description, DiscountPerc,
                             TaxTypeID, TaxPerc, UnitPrice, Total, MustBeDelivered, CostPrice, LineNumber,
                             DeliverDocumentItemID, ApplyGlobalDiscount, ProductKey, CurrencyID, DepotID,
                             TotalWithDiscount, Unit, TotalCost, IVABase, CoefUnit, AmountWithTax)
SELECT d.DocumentID, d.DateDocument, l.Quantity, 0, p.ProductID, p.ProductName, 0, 16, 0.16, l.UnitPrice,
       ROUND(l.Quantity * l.UnitPrice, 2), -1, p.CostPrice, l.LineNumber, 0, -1, p.ProductKey, 3, d.DepotID,
       ROUND(l.Quantity * l.UnitPrice, 2), p.Unit, ROUND(l.Quantity * p.CostPrice, 2),
       ROUND(l.Quantity * l.UnitPrice, 2), 1, ROUND(l.Quantity * l.UnitPrice * 1.16, 2)
FROM docDocument AS d
CROSS JOIN (SELECT 1 AS LineNumber, 'TOR-112' AS ProductKey, 10 AS Quantity, 120 AS UnitPrice
            UNION ALL SELECT 2, 'PIN-19', 2, 1450) AS l
INNER JOIN orgProduct AS p ON p.ProductKey = l.ProductKey
WHERE d.ModuleID = 158 AND d.FolioPrefix = 'P' AND d.Folio = '2';
UPDATE docDocument
SET SubTotal = (SELECT ROUND(SUM(Total), 2) FROM docDocumentItem AS i WHERE i.DocumentID = docDocument.DocumentID),
    SubTotalWithDiscount = (SELECT ROUND(SUM(Total), 2) FROM docDocumentItem AS i WHERE i.DocumentID = docDocument.DocumentID),
    TotalTax = (SELECT ROUND(SUM(Total * TaxPerc), 2) FROM docDocumentItem AS i WHERE i.DocumentID = docDocument.DocumentID),
    TotalCost = (SELECT ROUND(SUM(TotalCost), 2) FROM docDocumentItem AS i WHERE i.DocumentID = docDocument.DocumentID),
    TotalDiscount = 0, TotalRetention = 0
WHERE ModuleID = 158 AND FolioPrefix = 'P' AND Folio = '2';
UPDATE docDocument SET Total = ROUND(SubTotal + TotalTax, 2), Balance = ROUND(SubTotal + TotalTax, 2),
    TotalLetter = 'CUATRO MIL SETECIENTOS CINCUENTA Y SEIS PESOS 00/100 M.N.'
WHERE ModuleID = 158 AND FolioPrefix = 'P' AND Folio = '2';
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (158, 'Menu', 'GenerateDelivery', 'Generar Entrega', '1'),
    (158, 'Menu', 'GenerateDeliveryModuleID', 'ID módulo (Generar entrega)', '22');

-- A periodical template: the monthly rent of a scaffold, invoiced on the 1st of each month since
-- two months ago (never generated yet).
INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DepotID, FolioPrefix, Folio, DateDocument,
                         Title, SalesRepContactID, LanguageID, CurrencyID, Rate, PaymentTermID, StatusExtraID, CreatedOn,
                         CreatedBy, SourceDocumentID, DestinationDocumentID, DocumentTypeID, DocRecipientID,
                         ReceptorUsoCFDI, SubTotal, SubTotalWithDiscount, TotalTax, TotalCost, TotalDiscount,
                         TotalRetention, Total, TotalPaid, Balance, TotalLetter)
SELECT 1, 3, 22, 1, 'R', '3', strftime('%Y-%m-%d 10:00:00', 'now', 'localtime', '-2 months'),
       'Renta mensual de andamio', 3, 3, 3, 1, 3, 0, strftime('%Y-%m-%d 10:00:00', 'now', 'localtime', '-2 months'),
       1, 0, 0, p.DocumentTypeID, p.DocRecipient, 'G03', 1500, 1500, 240, 0, 0, 0, 1740, 0, 1740,
       'MIL SETECIENTOS CUARENTA PESOS 00/100 M.N.'
FROM vwQTVDocumentMainParameters AS p WHERE p.ModuleID = 22;
INSERT INTO docDocumentExtra (DocumentID)
SELECT DocumentID FROM docDocument WHERE ModuleID = 22 AND FolioPrefix = 'R' AND Folio = '3';
INSERT INTO docDocumentItem (DocumentID, DateItem, Quantity, QuantityInventory, ProductID, Description, DiscountPerc,
                             TaxTypeID, TaxPerc, UnitPrice, Total, MustBeDelivered, CostPrice, LineNumber,
                             DeliverDocumentItemID, ApplyGlobalDiscount, ProductKey, CurrencyID, DepotID,
                             TotalWithDiscount, Unit, TotalCost, IVABase, CoefUnit, AmountWithTax)
SELECT d.DocumentID, d.DateDocument, 1, 0, p.ProductID, 'Renta mensual de andamio tubular', 0, 16, 0.16, 1500, 1500, 0,
       0, 1, 0, -1, p.ProductKey, 3, 1, 1500, p.Unit, 0, 1500, 1, 1740
FROM docDocument AS d INNER JOIN orgProduct AS p ON p.ProductID = 6
WHERE d.ModuleID = 22 AND d.FolioPrefix = 'R' AND d.Folio = '3';
INSERT INTO docDocumentPeriodical (DocumentID, ModuleID, DayOfMonthID, PeriodTypeID, StartOn)
SELECT d.DocumentID, 21, 1, 3, strftime('%Y-%m-%d 00:00:00', 'now', 'localtime', '-2 months')
FROM docDocument AS d WHERE d.ModuleID = 22 AND d.FolioPrefix = 'R' AND d.Folio = '3';

-- A supply contract, CS 1, for Construcciones del Norte under its project: the contracted products
-- and their prices, from which the recipes' sales are priced.
INSERT INTO orgProject (ProjectName, DateBegin) VALUES
    ('Contrato de suministro demo', strftime('%Y-01-01 00:00:00', 'now', 'localtime'));
INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DepotID, FolioPrefix, Folio, DateDocument,
                         Title, SalesRepContactID, LanguageID, CurrencyID, Rate, PaymentTermID, StatusExtraID, CreatedOn,
                         CreatedBy, SourceDocumentID, DestinationDocumentID, DocumentTypeID, DocRecipientID, ProjectID)
SELECT 1, 3, 1083, 1, 'CS', '1', strftime('%Y-01-02 10:00:00', 'now', 'localtime'), 'Contrato de suministro', 3, 3, 3,
       1, 3, 0, strftime('%Y-01-02 10:00:00', 'now', 'localtime'), 1, 0, 0, p.DocumentTypeID, p.DocRecipient,
       (SELECT ProjectID FROM orgProject WHERE ProjectName = 'Contrato de suministro demo')
FROM vwQTVDocumentMainParameters AS p WHERE p.ModuleID = 1083;
INSERT INTO docDocumentExtra (DocumentID)
SELECT DocumentID FROM docDocument WHERE ModuleID = 1083 AND FolioPrefix = 'CS' AND Folio = '1';
INSERT INTO docDocumentItem (DocumentID, DateItem, Quantity, QuantityInventory, ProductID, Description, Alias,
                             DiscountPerc, TaxTypeID, TaxPerc, UnitPrice, Total, MustBeDelivered, CostPrice, LineNumber,
                             DeliverDocumentItemID, ApplyGlobalDiscount, ProductKey, CurrencyID, DepotID,
                             TotalWithDiscount, Unit, TotalCost, IVABase, CoefUnit, AmountWithTax)
SELECT d.DocumentID, d.DateDocument, 1, 0, p.ProductID, p.ProductName, p.ProductName, 0, 16, 0.16, l.UnitPrice,
       l.UnitPrice, 0, p.CostPrice, l.LineNumber, 0, -1, p.ProductKey, 3, d.DepotID, l.UnitPrice, p.Unit, p.CostPrice,
       l.UnitPrice, 1, ROUND(l.UnitPrice * 1.16, 2)
FROM docDocument AS d
CROSS JOIN (SELECT 1 AS LineNumber, 'PIN-19' AS ProductKey, 1390 AS UnitPrice
            UNION ALL SELECT 2, 'CAB-12', 13.8) AS l
INNER JOIN orgProduct AS p ON p.ProductKey = l.ProductKey
WHERE d.ModuleID = 1083 AND d.FolioPrefix = 'CS' AND d.Folio = '1';
UPDATE docDocument
SET SubTotal = (SELECT ROUND(SUM(Total), 2) FROM docDocumentItem AS i WHERE i.DocumentID = docDocument.DocumentID),
    SubTotalWithDiscount = (SELECT ROUND(SUM(Total), 2) FROM docDocumentItem AS i WHERE i.DocumentID = docDocument.DocumentID),
    TotalTax = (SELECT ROUND(SUM(Total * TaxPerc), 2) FROM docDocumentItem AS i WHERE i.DocumentID = docDocument.DocumentID),
    TotalCost = (SELECT ROUND(SUM(TotalCost), 2) FROM docDocumentItem AS i WHERE i.DocumentID = docDocument.DocumentID),
    TotalDiscount = 0, TotalRetention = 0
WHERE ModuleID = 1083 AND FolioPrefix = 'CS' AND Folio = '1';
UPDATE docDocument SET Total = ROUND(SubTotal + TotalTax, 2), Balance = ROUND(SubTotal + TotalTax, 2),
    TotalLetter = 'MIL SEISCIENTOS VEINTIOCHO PESOS 41/100 M.N.'
WHERE ModuleID = 1083 AND FolioPrefix = 'CS' AND Folio = '1';
-- Production: a workbench the store assembles, BAN-TRA, made of a base (itself made of a box of
-- screws and a screwdriver) and a further box of screws, all stocked in the general store; and the
-- production order OP 1 for two workbenches, not started yet.
INSERT INTO orgProduct (ProductKey, Category1, ProductName, PriceList, CurrencyID, TaxTypeID, TaxPerc, ProductTypeID, CountryID, Unit, UnitSale, UnitBuy, UnitFiscal, CostPrice, AvailableForSale, SalePriceTypeID, ApplyGlobalDiscount, ApplyCustomerDiscount, ClaveProdServ, ClaveUnidad, CreatedOn, CreatedBy) VALUES
    ('BAS-BAN', 'Herramientas', 'Base para banco de trabajo', 0, 3, 16, 16, 2, 412, 'PZA', 'PZA', 'PZA', 'H87', 0, 0, 0, -1, -1, '56101700', 'H87', '2024-01-01 00:00:00', 1),
    ('BAN-TRA', 'Herramientas', 'Banco de trabajo armado', 2500, 3, 16, 16, 2, 412, 'PZA', 'PZA', 'PZA', 'H87', 0, -1, 0, -1, -1, '56101700', 'H87', '2024-01-01 00:00:00', 1);
INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity, Unit, Description, UnitPrice, Total, ProductKey, Facturar)
SELECT p.ProductID, c.ProductID, k.Quantity, c.Unit, c.ProductName, 0, 0, c.ProductKey, 0
FROM (SELECT 1 AS n, 'BAS-BAN' AS Parent, 'TOR-112' AS Component, 1 AS Quantity
      UNION ALL SELECT 2, 'BAS-BAN', 'DES-PH2', 1
      UNION ALL SELECT 3, 'BAN-TRA', 'BAS-BAN', 1
      UNION ALL SELECT 4, 'BAN-TRA', 'TOR-112', 1) AS k
INNER JOIN orgProduct AS p ON p.ProductKey = k.Parent
INNER JOIN orgProduct AS c ON c.ProductKey = k.Component
ORDER BY k.n;
INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DepotID, FolioPrefix, Folio, DateDocument,
                         Title, LanguageID, CurrencyID, Rate, StatusExtraID, CreatedOn, CreatedBy, SourceDocumentID,
                         DestinationDocumentID, DocumentTypeID, DocRecipientID, SubTotal, TotalTax, Total, TotalLetter)
SELECT 1, 1, 294, 1, 'OP', '1', strftime('%Y-%m-%d 09:00:00', 'now', 'localtime', '-1 days'),
       'Bancos de trabajo para taller', 3, 3, 1, 0, strftime('%Y-%m-%d 09:00:00', 'now', 'localtime', '-1 days'),
       1, 0, 0, p.DocumentTypeID, p.DocRecipient, 0, 0, 0, 'CERO PESOS 00/100 M.N.'
FROM vwQTVDocumentMainParameters AS p WHERE p.ModuleID = 294;
INSERT INTO docDocumentExtra (DocumentID)
SELECT DocumentID FROM docDocument WHERE ModuleID = 294 AND FolioPrefix = 'OP' AND Folio = '1';
INSERT INTO docDocumentItem (DocumentID, DateItem, Quantity, QuantityInventory, ProductID, Description, DiscountPerc,
                             TaxTypeID, TaxPerc, UnitPrice, Total, MustBeDelivered, CostPrice, LineNumber,
                             DeliverDocumentItemID, ApplyGlobalDiscount, ProductKey, CurrencyID, DepotID,
                             TotalWithDiscount, Unit, TotalCost, IVABase, CoefUnit, AmountWithTax)
SELECT d.DocumentID, d.DateDocument, 2, 0, p.ProductID, p.ProductName, 0, 16, 0.16, 0, 0, 0, 0, 1, 0, -1,
       p.ProductKey, 3, 1, 0, p.Unit, 0, 0, 1, 0
FROM docDocument AS d INNER JOIN orgProduct AS p ON p.ProductKey = 'BAN-TRA'
WHERE d.ModuleID = 294 AND d.FolioPrefix = 'OP' AND d.Folio = '1';
-- The invoices' side panels: the summary reads vwDocumentSummary; the evaluation and the
-- additional information are offered on the ribbon.
DELETE FROM engModuleParameter
WHERE ModuleID = 21 AND ParameterKey IN ('QuerySummary', 'OpenEvaluation', 'ShowAdditionalInformation');
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (21, 'Parámetro', 'QuerySummary', 'Consulta Documento', 'vwDocumentSummary'),
    (21, 'Menu', 'OpenEvaluation', 'Evaluación de Oportunidad', '1'),
    (21, 'Menu', 'ShowAdditionalInformation', 'Información adicional', '1');
-- The recipe lists: a route of administration, a pharmaceutical form with the key of its
-- containers, a container carrying label format 1, and that label format with its template.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1, Custom2) VALUES
    ('PXQRecetaViaAdministracion', 1, 'Oral', 1, NULL, NULL),
    ('PXQRecetaFormaFarmaceutica', 1, 'Solución', 1, 'SOL', NULL),
    ('PXQRecetaEnvase', 1, 'Frasco 120 ml', 1, 'SOL', '1'),
    ('PXQRecetaEtiqueta', 1, 'Etiqueta de receta', 1, 'EtiquetaReceta.prn', NULL);
-- Two unpaid sales-rep commissions of the salesman Juan Pérez López (contact 3), 2 % of the total
-- of invoices F 1 and F 2, on the document total (type 0).
INSERT INTO docDocumentCommission (DocumentID, ContactID, BusinessEntityID, CommissionPerc, Amount, CreatedBy,
                                   CreatedOn, CommissionTypeID)
SELECT d.DocumentID, 3, IFNULL((SELECT b.BusinessEntityID FROM orgBusinessEntity AS b WHERE b.ContactID = 3), 0), 2,
       ROUND(d.Total * 0.02, 2), 1, '2024-01-15 10:00:00', 0
FROM docDocument AS d WHERE d.ModuleID = 21 AND d.FolioPrefix = 'F' AND d.Folio IN ('1', '2')
ORDER BY d.Folio;
-- Replenishment: stock minimums in the general store that put two bought products (cement from
-- Aceros y Tornillos, paint from Herramientas Pro) and the workbench the store assembles below
-- their minimum, so that the reorder proposes one request for the three.
INSERT INTO orgProductStockMinimum (ProductID, DepotID, MinimumStock, MaximumStock, CreatedOn, CreatedBy)
SELECT p.ProductID, d.DepotID, m.MinimumStock, m.MaximumStock, '2024-01-01 00:00:00', 1
FROM (SELECT 1 AS n, 'CEM-50' AS ProductKey, 200 AS MinimumStock, 300 AS MaximumStock
      UNION ALL SELECT 2, 'PIN-19', 20, 30
      UNION ALL SELECT 3, 'BAN-TRA', 5, 5) AS m
INNER JOIN orgProduct AS p ON p.ProductKey = m.ProductKey
INNER JOIN orgDepot AS d ON d.DepotName = 'Almacén general'
ORDER BY m.n;
-- Payroll: two receipts of the salesman Juan Pérez López (contact 3, employee 1), N 1 and N 2, in
-- the payroll receipts' module, and the intermediary that disperses payrolls, "Dispersora Demo"
-- (a creditor account of the store with its party).
INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ContactID, ModuleID, DepotID, FolioPrefix, Folio,
                         DateDocument, Title, LanguageID, CurrencyID, Rate, StatusExtraID, CreatedOn, CreatedBy,
                         SourceDocumentID, DestinationDocumentID, DocumentTypeID, DocRecipientID, SubTotal, TotalTax,
                         Total, TotalPaid, Balance, StatusPaidID, TotalLetter)
SELECT 1, 1, 3, p.ModuleID, 1, 'N', r.Folio, strftime('%Y-%m-%d 18:00:00', 'now', 'localtime', r.Days || ' days'),
       r.Title, 3, 3, 1, 0, strftime('%Y-%m-%d 18:00:00', 'now', 'localtime', r.Days || ' days'), 1, 0, 0,
       p.DocumentTypeID, p.DocRecipient, r.Total, 0, r.Total, 0, r.Total, 3, r.TotalLetter
FROM (SELECT '1' AS Folio, -16 AS Days, 'Nómina primera quincena' AS Title, 6250 AS Total,
             'SEIS MIL DOSCIENTOS CINCUENTA PESOS 00/100 M.N.' AS TotalLetter
      UNION ALL SELECT '2', -1, 'Nómina segunda quincena', 6487.5,
             'SEIS MIL CUATROCIENTOS OCHENTA Y SIETE PESOS 50/100 M.N.') AS r
CROSS JOIN (SELECT ModuleID, DocumentTypeID, DocRecipient FROM vwQTVDocumentMainParameters
            WHERE DocumentTypeID = 63 ORDER BY ModuleID LIMIT 1) AS p
ORDER BY r.Folio;
INSERT INTO docDocumentExtra (DocumentID)
SELECT d.DocumentID FROM docDocument AS d
INNER JOIN vwQTVDocumentMainParameters AS p ON p.ModuleID = d.ModuleID AND p.DocumentTypeID = 63
WHERE d.FolioPrefix = 'N' AND d.Folio IN ('1', '2')
ORDER BY d.Folio;
-- Their perceptions and deductions: N 1 pays a salary of 7,000.00 less 600.00 of ISR and 150.00
-- of the employee's social security, 6,250.00; N 2 the same salary and 300.00 of exempt overtime
-- less 650.00 of ISR and 162.50 of social security, 6,487.50. The deductions are withheld
-- (their payroll types carry no discount factor), so each receipt's TotalRetention is their sum.
INSERT INTO docDocumentItem (DocumentID, DateItem, LineNumber, Quantity, ProductKey, Description, Unit, PayrollTypeID,
                             Gravado, Exento, UnitPrice, Total, TotalWithDiscount, CurrencyID, TaxTypeID, TaxPerc)
SELECT d.DocumentID, d.DateDocument, l.LineNumber, 1, l.ProductKey, l.Description, 'ACT', l.PayrollTypeID, l.Gravado,
       l.Exento, l.Amount, l.Amount, l.Amount, 3, 0, 0
FROM (SELECT '1' AS Folio, 1 AS LineNumber, '001' AS ProductKey, 'Sueldo' AS Description, 1 AS PayrollTypeID,
             7000 AS Gravado, 0 AS Exento, 7000 AS Amount
      UNION ALL SELECT '1', 2, '002', 'ISR', 102, 600, 0, -600
      UNION ALL SELECT '1', 3, '001', 'Cuota obrera IMSS', 101, 150, 0, -150
      UNION ALL SELECT '2', 1, '001', 'Sueldo', 1, 7000, 0, 7000
      UNION ALL SELECT '2', 2, '019', 'Horas extra dobles', 4, 0, 300, 300
      UNION ALL SELECT '2', 3, '002', 'ISR', 102, 650, 0, -650
      UNION ALL SELECT '2', 4, '001', 'Cuota obrera IMSS', 101, 162.5, 0, -162.5) AS l
INNER JOIN docDocument AS d ON d.FolioPrefix = 'N' AND d.Folio = l.Folio
INNER JOIN vwQTVDocumentMainParameters AS p ON p.ModuleID = d.ModuleID AND p.DocumentTypeID = 63
ORDER BY l.Folio, l.LineNumber;
UPDATE docDocument SET TotalRetention = (SELECT -SUM(i.Total) FROM docDocumentItem AS i
                                         WHERE i.DocumentID = docDocument.DocumentID AND i.Total < 0),
    TotalDiscount = 0
WHERE FolioPrefix = 'N' AND Folio IN ('1', '2')
  AND ModuleID IN (SELECT ModuleID FROM vwQTVDocumentMainParameters WHERE DocumentTypeID = 63);
INSERT INTO orgBusinessEntity (BusinessEntityTypeID, OfficialName, CommercialName, CountryID, LanguageID, IsOwned,
                               CategoryTypeID, CreatedOn, CreatedBy)
VALUES (1, 'Dispersora Demo', 'Dispersora Demo', 412, 3, 0, 1, '2024-01-01 00:00:00', 1);
INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, FinancialBusinessEntityID,
                                AcreedorPeriodTypeID, CurrencyID, CreatedOn, CreatedBy)
SELECT 'Dispersora Demo', 6, 1, b.BusinessEntityID, 2, 3, '2024-01-01 00:00:00', 1
FROM orgBusinessEntity AS b WHERE b.OfficialName = 'Dispersora Demo' AND b.DeletedOn IS NULL;
-- The invoices' extra fields, kept one row per invoice in docDocumentExt (the table every module
-- names in TableExtraFields): the delivery asked by the customer, whose reference must be
-- filled, and the store's own control of the shipment. The address is asked only for a
-- delivery to the customer's door.
CREATE TABLE docDocumentExt (
    IDExtra INTEGER NOT NULL,
    ReferenciaCliente TEXT COLLATE NOCASE,
    TipoEntrega INTEGER,
    DireccionEntrega TEXT COLLATE NOCASE,
    FechaEntrega DATETIME,
    Almacen INTEGER,
    Urgente BOOLEAN,
    Bultos DOUBLE
);
INSERT INTO engModuleExtraField (ModuleID, OrderNbr, FieldName, Label, Section, ControlTypeID, DataTypeID, DataSize,
                                 FieldMandatory, Description, DefaultValue, FieldFormat, KeyList, SimpleList, SQL,
                                 ShowFieldCondition, ValueFieldCondition, minLength) VALUES
    (21, 1, 'ReferenciaCliente', 'Referencia del cliente', 'Entrega', 1, 1, 40, -1,
     'La referencia con que el cliente identifica su pedido', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
    (21, 2, 'TipoEntrega', 'Tipo de entrega', 'Entrega', 2, 1, 0, 0, NULL, '1', NULL, NULL,
     '1=A domicilio;2=Recoge en tienda', NULL, NULL, NULL, 0),
    (21, 3, 'DireccionEntrega', 'Dirección de entrega', 'Entrega', 1, 1, 150, 0, NULL, NULL, NULL, NULL, NULL, NULL,
     'TipoEntrega', '1', 0),
    (21, 4, 'FechaEntrega', 'Fecha de entrega', 'Entrega', 3, 1, 0, 0, NULL, 'HOY', NULL, NULL, NULL, NULL, NULL, NULL,
     0),
    (21, 5, 'Almacen', 'Almacén de salida', 'Control', 2, 1, 0, 0, NULL, NULL, NULL, NULL, NULL,
     'SELECT DepotID, DepotName FROM orgDepot WHERE DeletedOn Is Null ORDER BY DepotName', NULL, NULL, 0),
    (21, 6, 'Urgente', 'Urgente', 'Control', 4, 1, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
    (21, 7, 'Bultos', 'Número de bultos', 'Control', 1, 2, 0, 0, NULL, NULL, '#,##0', NULL, NULL, NULL, NULL, NULL, 0);
-- The invoices' header and footer panel is offered on the ribbon.
DELETE FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey = 'HeaderFooter';
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (21, 'Menu', 'HeaderFooter', 'Encabezado/Pie de Página', '1');
-- An order of kits, P 3, for more than the store can assemble: 100 KIT-BAS whose components
-- (MAR-16 and DES-PH2, both bought from Aceros y Tornillos) are far short in stock. The orders
-- module offers the buy order panel, which proposes what to buy for it.
INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DepotID, FolioPrefix, Folio, DateDocument,
                         Title, SalesRepContactID, LanguageID, CurrencyID, Rate, PaymentTermID, StatusExtraID, CreatedOn,
                         CreatedBy, SourceDocumentID, DestinationDocumentID, DocumentTypeID, DocRecipientID,
                         StatusDeliveryID, ReceptorUsoCFDI)
SELECT 1, 3, 158, 1, 'P', '3', strftime('%Y-%m-%d 11:00:00', 'now', 'localtime', '-1 days'), 'Kits para obra Jardines',
       3, 3, 3, 1, 3, 0, strftime('%Y-%m-%d 11:00:00', 'now', 'localtime', '-1 days'), 1, 0, 0, p.DocumentTypeID,
       p.DocRecipient, 3, 'G03'
FROM vwQTVDocumentMainParameters AS p WHERE p.ModuleID = 158;
INSERT INTO docDocumentExtra (DocumentID)
SELECT DocumentID FROM docDocument WHERE ModuleID = 158 AND FolioPrefix = 'P' AND Folio = '3';
INSERT INTO docDocumentItem (DocumentID, DateItem, Quantity, QuantityInventory, ProductID, Description, DiscountPerc,
                             TaxTypeID, TaxPerc, UnitPrice, Total, MustBeDelivered, CostPrice, LineNumber,
                             DeliverDocumentItemID, ApplyGlobalDiscount, ProductKey, CurrencyID, DepotID,
                             TotalWithDiscount, Unit, TotalCost, IVABase, CoefUnit, AmountWithTax)
SELECT d.DocumentID, d.DateDocument, 100, 0, p.ProductID, p.ProductName, 0, 16, 0.16, 230, 23000, -1, p.CostPrice, 1,
       0, -1, p.ProductKey, 3, d.DepotID, 23000, p.Unit, 0, 23000, 1, 26680
FROM docDocument AS d INNER JOIN orgProduct AS p ON p.ProductKey = 'KIT-BAS'
WHERE d.ModuleID = 158 AND d.FolioPrefix = 'P' AND d.Folio = '3';
UPDATE docDocument SET SubTotal = 23000, SubTotalWithDiscount = 23000, TotalTax = 3680, TotalCost = 0, TotalDiscount = 0,
    TotalRetention = 0, Total = 26680, Balance = 26680,
    TotalLetter = 'VEINTISÉIS MIL SEISCIENTOS OCHENTA PESOS 00/100 M.N.'
WHERE ModuleID = 158 AND FolioPrefix = 'P' AND Folio = '3';
DELETE FROM engModuleParameter WHERE ModuleID = 158 AND ParameterKey = 'ShowBuyOrderTab';
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (158, 'Menu', 'ShowBuyOrderTab', 'Herramienta de compra', '1');
-- Recipes: a reception E 2 of ten pails of white paint from Herramientas Pro into the general
-- store as lot L-DEMO-1, expiring a year after the demo was made, so that a recipe's ingredient
-- can be taken from that lot. The ten pails are the ones the store already holds (the reception
-- posts no second kardex entry): the paint stays below its minimum and at its cost.
INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DepotID, FolioPrefix, Folio, DateDocument,
                         Title, LanguageID, CurrencyID, Rate, PaymentTermID, StatusExtraID, CreatedOn, CreatedBy,
                         SourceDocumentID, DestinationDocumentID, DocumentTypeID, DocRecipientID, SubTotal,
                         SubTotalWithDiscount, TotalTax, TotalCost, TotalDiscount, TotalRetention, Total, TotalPaid,
                         Balance, TotalLetter)
SELECT 1, 7, 31, 1, 'E', '2', strftime('%Y-%m-%d 09:00:00', 'now', 'localtime', '-1 days'),
       'Pintura para recetas, lote L-DEMO-1', 3, 3, 1, 3, 0, strftime('%Y-%m-%d 09:00:00', 'now', 'localtime', '-1 days'),
       1, 0, 0, p.DocumentTypeID, p.DocRecipient, 9800, 9800, 1568, 9800, 0, 0, 11368, 0, 11368,
       'ONCE MIL TRESCIENTOS SESENTA Y OCHO PESOS 00/100 M.N.'
FROM vwQTVDocumentMainParameters AS p WHERE p.ModuleID = 31;
INSERT INTO docDocumentExtra (DocumentID)
SELECT DocumentID FROM docDocument WHERE ModuleID = 31 AND FolioPrefix = 'E' AND Folio = '2';
INSERT INTO docDocumentItem (DocumentID, DateItem, Quantity, QuantityInventory, ProductID, Description, DiscountPerc,
                             TaxTypeID, TaxPerc, UnitPrice, Total, MustBeDelivered, CostPrice, LineNumber,
                             DeliverDocumentItemID, ApplyGlobalDiscount, ProductKey, CurrencyID, DepotID,
                             TotalWithDiscount, Unit, TotalCost, IVABase, CoefUnit, AmountWithTax, Lot, ExpirationDate)
SELECT d.DocumentID, d.DateDocument, 10, 0, p.ProductID, p.ProductName, 0, 16, 0.16, 980, 9800, 0, 980, 1, 0, -1,
       p.ProductKey, 3, 1, 9800, p.Unit, 9800, 9800, 1, 11368, 'L-DEMO-1',
       strftime('%Y-%m-%d 00:00:00', 'now', 'localtime', '+1 years')
FROM docDocument AS d INNER JOIN orgProduct AS p ON p.ProductKey = 'PIN-19'
WHERE d.ModuleID = 31 AND d.FolioPrefix = 'E' AND d.Folio = '2';
INSERT INTO docDocumentLot (DocumentID, DocumentItemID, Quantity, ProductID, Lot, ExpirationDate, DepotID, CreatedOn,
                            CreatedBy)
SELECT i.DocumentID, i.DocumentItemID, i.Quantity, i.ProductID, i.Lot, i.ExpirationDate, 1, d.CreatedOn, 1
FROM docDocumentItem AS i INNER JOIN docDocument AS d ON d.DocumentID = i.DocumentID
WHERE d.ModuleID = 31 AND d.FolioPrefix = 'E' AND d.Folio = '2';
-- The quotes take their lines from a customer's workbook: the import is on the ribbon.
DELETE FROM engModuleParameter WHERE ModuleID = 20 AND ParameterKey = 'ImportExcelFile';
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (20, 'Menu', 'ImportExcelFile', 'Importar Archivo Excel', '1');
-- Orders and purchase orders deliver what the clerk types: each new line is marked "Entregar" and
-- the column is shown. An order becomes a remisión (module 22) and a purchase order a reception
-- (module 31) from the window's "Generar Entrega".
DELETE FROM engModuleParameter
WHERE ModuleID IN (158, 183) AND ParameterKey IN ('AlwaysDeliver', 'ItemMustBeDelivered');
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (158, 'Funcionalidad', 'AlwaysDeliver', 'Marcar partida como ''Entregar''', '1'),
    (158, 'Columnas', 'ItemMustBeDelivered', 'Entregar', '1'),
    (183, 'Funcionalidad', 'AlwaysDeliver', 'Marcar partida como ''Entregar''', '1'),
    (183, 'Columnas', 'ItemMustBeDelivered', 'Entregar', '1');
DELETE FROM engModuleParameter WHERE ModuleID = 183 AND ParameterKey IN ('GenerateDelivery', 'GenerateDeliveryModuleID');
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (183, 'Menu', 'GenerateDelivery', 'Generar Entrega', '1'),
    (183, 'Menu', 'GenerateDeliveryModuleID', 'ID módulo (Generar entrega)', '31');
-- The production orders make their supplies exit from the ribbon.
DELETE FROM engModuleParameter WHERE ModuleID = 294 AND ParameterKey = 'CreateOutSupplies';
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (294, 'Menu', 'CreateOutSupplies', 'Crear Salida de Insumos', '1');
-- The physical inventory counts: each line takes the quantity counted ("Cant. Presente"); the save
-- books it less the stock present.
DELETE FROM engModuleParameter WHERE ModuleID = 42 AND ParameterKey = 'ItemQuantityInventory';
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (42, 'Columnas', 'ItemQuantityInventory', 'Cant. Presente', '1');
-- Damaged goods received go to the quarantine store: a reception with damaged lines makes their
-- transfer on save.
DELETE FROM engModuleParameter WHERE ModuleID = 31 AND ParameterKey = 'CreateTransferToCuarentineBasedOnDamaged';
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (31, 'Funcionalidad', 'CreateTransferToCuarentineBasedOnDamaged', 'Transferir a cuarentena lo dañado', '1');
-- The invoices name where the goods are delivered ("Dirección de entrega"), and an invoice becomes
-- a quotation or a purchase order of its goods from the ribbon.
DELETE FROM engModuleParameter
WHERE ModuleID = 21 AND ParameterKey IN ('ShowAddressDelivery', 'CopyToQuote', 'CopyToPurchaseOrder');
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (21, 'Componentes', 'ShowAddressDelivery', 'Dirección de Entrega', '1'),
    (21, 'Menu', 'CopyToQuote', 'Copiar a Cotización', '1'),
    (21, 'Menu', 'CopyToPurchaseOrder', 'Copiar a Orden de compra', '1');
-- The invoices' second custom field holds the construction site ("Obra") the goods go to.
DELETE FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey = 'Custom2Caption';
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (21, 'Componentes', 'Custom2Caption', 'Campo de Texto Personalizado 2', 'Obra');
-- Goods the store leaves on consignment at a site are recovered on a date: the invoices' lines
-- carry it ("Fecha de Recuperación").
UPDATE engParameter SET Value = '1' WHERE "Key" = 'UseConsignation';
DELETE FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey = 'ItemRecoveringDate';
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (21, 'Columnas', 'ItemRecoveringDate', 'Fecha de Recuperación', '1');
-- The invoices name the contact in charge of transport and the tender they answer, each found or
-- added in its own module, and show the transport tab.
DELETE FROM engModuleParameter
WHERE ModuleID = 21 AND ParameterKey IN ('ShowTransportInChargeOf', 'ShowTenderList', 'ShowTransportTab');
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (21, 'Componentes', 'ShowTransportInChargeOf', 'Contacto a cargo de Transporte', '1'),
    (21, 'Componentes', 'ShowTenderList', 'Licitación', '1'),
    (21, 'Documento', 'ShowTransportTab', 'Pestaña Transporte', '1');
UPDATE engParameter SET Value = '1' WHERE "Key" = 'UseTender';
-- The carriers the store ships with and the kinds of their units, for the transport tab.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES
    ('TransportLine', 1, 'Fletes del Norte', 1),
    ('TransportLine', 2, 'Transportes Bajío', 2),
    ('TransportType', 1, 'Camioneta 3.5 t', 1),
    ('TransportType', 2, 'Torton', 2),
    ('TransportType', 3, 'Tráiler', 3);
-- The interest a payment term charges is billed as the store's service "INTEREST"; the term of
-- three monthly payments charges 2 %.
INSERT INTO orgProduct (ProductKey, Category1, ProductName, PriceList, CurrencyID, TaxTypeID, TaxPerc, ProductTypeID,
                        CountryID, Unit, UnitSale, UnitBuy, UnitFiscal, CostPrice, AvailableForSale, SalePriceTypeID,
                        ApplyGlobalDiscount, ApplyCustomerDiscount, ClaveProdServ, ClaveUnidad, CreatedOn, CreatedBy)
VALUES ('INTEREST', 'Servicios', 'Intereses por financiamiento', 0, 3, 16, 16, 1, 412, 'SERV', 'SERV', 'SERV', 'E48',
        0, -1, 0, 0, 0, '01010101', 'E48', '2024-01-01 00:00:00', 1);
UPDATE engPaymentTerm SET InterestPerc = 2 WHERE PaymentTermName = 'Tres pagos mensuales';
-- The purchase requests (document type 50) the store repeats every month, in a module of their
-- own, 1141, whose documents offer the periodical panel: SC 1, the monthly cement request to
-- Aceros y Tornillos.
INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase) VALUES (1141, 'Solicitudes de compra', 'Document', 0);
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value) VALUES
    (1141, 'Parámetro', 'DocumentTypeID', 0, -1, 'Tipo de documento', '50'),
    (1141, 'Parámetro', 'DocRecipient', 0, -1, 'Destinatario', '2'),
    (1141, 'Parámetro', 'StockAffectation', 0, -1, 'Afectación de inventario', '0'),
    (1141, 'Parámetro', 'FinancialAffectation', 0, -1, 'Afectación financiera', '0'),
    (1141, 'Parámetro', 'CostAffectation', 0, -1, 'Afectación de costos', '0'),
    (1141, 'Parámetro', 'TableName', 0, -1, 'Tabla', 'docDocument'),
    (1141, 'Parámetro', 'PrimaryKey', 0, -1, 'Llave primaria', 'DocumentID'),
    (1141, 'Parámetro', 'DocumentName', -1, 0, 'Nombre del documento', 'Solicitud de compra'),
    (1141, 'Parámetro', 'DocumentNameNew', -1, 0, 'Nombre de un documento nuevo', 'Nueva Solicitud de compra');
INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DepotID, FolioPrefix, Folio, DateDocument,
                         Title, LanguageID, CurrencyID, Rate, StatusExtraID, CreatedOn, CreatedBy, SourceDocumentID,
                         DestinationDocumentID, DocumentTypeID, DocRecipientID, SubTotal, TotalTax, Total, TotalLetter)
SELECT 1, b.BusinessEntityID, 1141, 1, 'SC', '1', strftime('%Y-%m-%d 09:00:00', 'now', 'localtime', '-2 days'),
       'Cemento del mes', 3, 3, 1, 0, strftime('%Y-%m-%d 09:00:00', 'now', 'localtime', '-2 days'), 1, 0, 0, 50, 2,
       0, 0, 0, 'CERO PESOS 00/100 M.N.'
FROM orgBusinessEntity AS b WHERE b.OfficialName = 'ACEROS Y TORNILLOS DE MEXICO';
INSERT INTO docDocumentExtra (DocumentID)
SELECT DocumentID FROM docDocument WHERE ModuleID = 1141 AND FolioPrefix = 'SC' AND Folio = '1';
-- The orders send what they sell to production from the ribbon ("Crear Orden producción"): a
-- production order of what of each line has not gone to production yet.
DELETE FROM engModuleParameter WHERE ModuleID = 158 AND ParameterKey = 'CreateProductionOrder';
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (158, 'Menu', 'CreateProductionOrder', 'Crear Orden producción', '1');
-- The orders credit a sale to the partner who brought it (the commissions tab shows the partners,
-- CommissionTypeID 2): the star ratings and the commission each earns on the commission base,
-- and the store's one partner, Promotora de Obras del Bajío, of three stars (3 %).
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1) VALUES
    ('PartnerStars', 1, '1 estrella', 1, '0.01'),
    ('PartnerStars', 2, '2 estrellas', 2, '0.02'),
    ('PartnerStars', 3, '3 estrellas', 3, '0.03'),
    ('PartnerStars', 4, '4 estrellas', 4, '0.04'),
    ('PartnerStars', 5, '5 estrellas', 5, '0.05');
INSERT INTO orgBusinessEntity (BusinessEntityTypeID, OfficialName, CommercialName, CountryID, LanguageID, IsOwned,
                               CategoryTypeID, CreatedOn, CreatedBy)
VALUES (1, 'PROMOTORA DE OBRAS DEL BAJIO', 'Promotora de Obras del Bajío', 412, 3, 0, 0, '2024-01-01 00:00:00', 1);
INSERT INTO orgPartner (BusinessEntityID, Stars)
SELECT BusinessEntityID, 3 FROM orgBusinessEntity WHERE OfficialName = 'PROMOTORA DE OBRAS DEL BAJIO';
DELETE FROM engModuleParameter WHERE ModuleID = 158 AND ParameterKey = 'CommissionTypeID';
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (158, 'Parámetro', 'CommissionTypeID', 'Tipo de comisión', '2');
-- The invoices mail their commercial terms ("Enviar condiciones comerciales") when their payment
-- term has a template: the demo's builder writes the one of 30 days' credit beside the database.
DELETE FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey = 'SendContractPaymentTerm';
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES
    (21, 'Menu', 'SendContractPaymentTerm', 'Enviar condiciones comerciales', '1');
