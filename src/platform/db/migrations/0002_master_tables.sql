-- Master data: parties, contacts, addresses, accounts, products, stock movements and depots.
-- Parties, products, depots and other master data.
CREATE TABLE orgBusinessEntity (
    BusinessEntityID INTEGER PRIMARY KEY AUTOINCREMENT,
    CorporateID INTEGER,
    AltID INTEGER,
    BusinessEntityTypeID SMALLINT DEFAULT 0,
    BusinessEntityCompanyTypeID INTEGER,
    ContactID INTEGER,
    OfficialName TEXT COLLATE NOCASE,
    CommercialName TEXT COLLATE NOCASE,
    CountryID SMALLINT DEFAULT 0,
    LanguageID SMALLINT DEFAULT 0,
    Picture TEXT COLLATE NOCASE,
    ActivitySector INTEGER,
    Comments TEXT COLLATE NOCASE,
    IsCorporate BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    IsOwned BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER,
    UserID INTEGER,
    AltIDBACl INTEGER,
    AltIDBASup INTEGER,
    ContribuyenteIEPS BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    CategoryTypeID INTEGER,
    CompanyTypeName TEXT COLLATE NOCASE,
    XMLImportDocumentTypeID INTEGER,
    XMLImportUseProductKey INTEGER,
    MustBeSynchronized BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE TABLE orgBusinessEntityMainInfo (
    BusinessEntityID INTEGER PRIMARY KEY,
    OfficialNumber TEXT COLLATE NOCASE,
    OfficialName TEXT COLLATE NOCASE,
    AddressFiscalDetailID INTEGER,
    AddressFiscalName TEXT COLLATE NOCASE,
    AddressFiscalCountryName TEXT COLLATE NOCASE,
    AddressFiscalCountryCode TEXT COLLATE NOCASE,
    AddressFiscalStateProvince TEXT COLLATE NOCASE,
    AddressFiscalCity TEXT COLLATE NOCASE,
    AddressFiscalZipCode TEXT COLLATE NOCASE,
    AddressFiscalMunicipality TEXT COLLATE NOCASE,
    AddressFiscalStreet TEXT COLLATE NOCASE,
    AddressFiscalExtNumber TEXT COLLATE NOCASE,
    AddressFiscalIntNumber TEXT COLLATE NOCASE,
    BusinessEntityPhone TEXT COLLATE NOCASE,
    BusinessEntityEmail TEXT COLLATE NOCASE,
    MainContactName TEXT COLLATE NOCASE
);
CREATE INDEX orgBusinessEntityMainInfo_RFC ON orgBusinessEntityMainInfo (OfficialNumber);
CREATE TABLE orgBusinessEntityCFD (
    BusinessEntityID INTEGER PRIMARY KEY,
    CFDIBusinessEntityID INTEGER,
    RutaXMLRecibidos TEXT COLLATE NOCASE,
    RutaXMLEmitidos TEXT COLLATE NOCASE,
    RutaXMLCobros TEXT COLLATE NOCASE,
    LogoEmpresa BLOB,
    OnTest BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE TABLE orgCustomer (
    CustomerID INTEGER PRIMARY KEY AUTOINCREMENT,
    OwnedBusinessEntityID INTEGER,
    BusinessEntityID INTEGER,
    CustomerTypeID INTEGER,
    CurrencyID INTEGER,
    TaxTypeID INTEGER,
    PaymentTermID INTEGER,
    CreditLimit REAL DEFAULT 0,
    SalesRepContactID INTEGER,
    Discount REAL DEFAULT 0,
    SpecialDiscountPerc REAL DEFAULT 0,
    ZoneID INTEGER,
    BlackListStatusID INTEGER,
    DeliveryTypeID INTEGER,
    AddendaDefinicionID INTEGER,
    MetodoPago TEXT COLLATE NOCASE,
    FormaPago TEXT COLLATE NOCASE,
    ReceptorUsoCFDI TEXT COLLATE NOCASE,
    DesglosarIEPS BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER
);
CREATE INDEX orgCustomer_Entity ON orgCustomer (BusinessEntityID);
CREATE TABLE orgCustomerType (
    CustomerTypeID INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomerTypeName TEXT COLLATE NOCASE,
    DeletedOn DATETIME
);
CREATE TABLE orgSupplier (
    SupplierID INTEGER PRIMARY KEY AUTOINCREMENT,
    OwnedBusinessEntityID INTEGER,
    BusinessEntityID INTEGER,
    CurrencyID INTEGER,
    PaymentTermID INTEGER,
    CreditLimit REAL DEFAULT 0,
    Discount REAL DEFAULT 0,
    TaxTypeID INTEGER,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER
);
CREATE INDEX orgSupplier_Entity ON orgSupplier (BusinessEntityID);
CREATE TABLE orgEmployee (
    EmployeeID INTEGER PRIMARY KEY AUTOINCREMENT,
    BusinessEntityID INTEGER,
    ContactID INTEGER,
    DepotID INTEGER,
    CommissionPerc REAL DEFAULT 0,
    CommissionTypeID INTEGER,
    EmployeeNumber TEXT COLLATE NOCASE,
    CURP TEXT COLLATE NOCASE,
    IMSS TEXT COLLATE NOCASE,
    RFC TEXT COLLATE NOCASE,
    CLABE TEXT COLLATE NOCASE,
    Banco INTEGER,
    TipoRiesgo INTEGER,
    TipoRegimen INTEGER,
    TipoJornada TEXT COLLATE NOCASE,
    TipoContrato TEXT COLLATE NOCASE,
    SalaryPeriodID INTEGER,
    SalarioBaseCotAport REAL DEFAULT 0,
    SalarioDiarioIntegrado REAL DEFAULT 0,
    DateHire DATETIME,
    StatusID INTEGER,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER,
    SalesPosition BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE TABLE orgContact (
    ContactID INTEGER PRIMARY KEY AUTOINCREMENT,
    AltID INTEGER,
    AltIDStaff INTEGER,
    GenderID SMALLINT DEFAULT 0,
    Title TEXT COLLATE NOCASE,
    FirstName TEXT COLLATE NOCASE,
    MiddleName TEXT COLLATE NOCASE,
    LastNameFather TEXT COLLATE NOCASE,
    LastNameMother TEXT COLLATE NOCASE,
    NickName TEXT COLLATE NOCASE,
    PictureFileName TEXT COLLATE NOCASE,
    Birthday DATETIME,
    CountryCityzenshipID SMALLINT DEFAULT 0,
    LanguageID SMALLINT DEFAULT 0,
    NationalityID SMALLINT DEFAULT 0,
    Comments TEXT COLLATE NOCASE,
    OutlookContactID TEXT COLLATE NOCASE,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER,
    UserID INTEGER,
    GUID TEXT COLLATE NOCASE,
    UpdatedOn DATETIME,
    UpdatedBy INTEGER,
    Custom1 TEXT COLLATE NOCASE,
    Custom2 TEXT COLLATE NOCASE,
    Custom3 TEXT COLLATE NOCASE,
    Custom4 TEXT COLLATE NOCASE,
    Custom5 TEXT COLLATE NOCASE
);
CREATE TABLE orgContactMainInfo (
    ContactID INTEGER PRIMARY KEY,
    OfficialNumber TEXT COLLATE NOCASE,
    AddressName TEXT COLLATE NOCASE,
    StateProvince TEXT COLLATE NOCASE,
    City TEXT COLLATE NOCASE,
    ZipCode TEXT COLLATE NOCASE,
    Municipality TEXT COLLATE NOCASE,
    Street TEXT COLLATE NOCASE,
    ExtNumber TEXT COLLATE NOCASE,
    IntNumber TEXT COLLATE NOCASE
);
CREATE TABLE orgIdentificationKey (
    BusinessEntityID INTEGER,
    ContactID INTEGER,
    IdentificationTypeID INTEGER,
    IdentificationName TEXT COLLATE NOCASE,
    IdentificationValue TEXT COLLATE NOCASE,
    IsMainIdentification BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME
);
CREATE TABLE orgAddress (
    AddressID INTEGER PRIMARY KEY AUTOINCREMENT,
    BusinessEntityID INTEGER,
    ContactID INTEGER,
    AddressDetailID INTEGER,
    AddressTypeID SMALLINT DEFAULT 0,
    AddressName TEXT COLLATE NOCASE,
    IsMainAddress BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    IsFiscalAddress BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER,
    UserID INTEGER
);
CREATE TABLE orgAddressDetail (
    AddressDetailID INTEGER PRIMARY KEY AUTOINCREMENT,
    CountryID SMALLINT DEFAULT 0,
    StateProvince TEXT COLLATE NOCASE,
    City TEXT COLLATE NOCASE,
    ZipCode TEXT COLLATE NOCASE,
    Municipality TEXT COLLATE NOCASE,
    Street TEXT COLLATE NOCASE,
    ExtNumber TEXT COLLATE NOCASE,
    IntNumber TEXT COLLATE NOCASE,
    Region TEXT COLLATE NOCASE,
    GLN TEXT COLLATE NOCASE,
    Comments TEXT COLLATE NOCASE,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER,
    UserID INTEGER,
    CountryCode TEXT COLLATE NOCASE
);
CREATE TABLE orgCommunicationChannel (
    CommunicationChannelID INTEGER PRIMARY KEY AUTOINCREMENT,
    BusinessEntityID INTEGER,
    ChannelTypeID INTEGER,
    ChannelName TEXT COLLATE NOCASE,
    ChannelValue TEXT COLLATE NOCASE,
    IsMainChannel BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE TABLE orgFinancialEntity (
    FinancialEntityID INTEGER PRIMARY KEY AUTOINCREMENT,
    FinancialEntityName TEXT COLLATE NOCASE,
    FinancialEntityTypeID INTEGER,
    BusinessEntityID INTEGER,
    FinancialBusinessEntityID INTEGER,
    ContactID INTEGER,
    FinancialEntityNumber TEXT COLLATE NOCASE,
    CLABE TEXT COLLATE NOCASE,
    CurrencyID INTEGER,
    BankCode INTEGER,
    BankName TEXT COLLATE NOCASE,
    RFCBank TEXT COLLATE NOCASE,
    RFC TEXT COLLATE NOCASE,
    PaymentMethod TEXT COLLATE NOCASE,
    IsDefault BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    AcreedorPeriodTypeID INTEGER,
    UsingConsecutiveChekNumber BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER
);
CREATE TABLE orgBankHoliday (
    BankHolidayID INTEGER PRIMARY KEY AUTOINCREMENT,
    OwnedBusinessEntityID INTEGER,
    BankHolidayName TEXT COLLATE NOCASE,
    BankHolidayDate DATETIME,
    Annual BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER,
    UserID INTEGER
);
CREATE TABLE orgProduct (
    ProductID INTEGER PRIMARY KEY AUTOINCREMENT,
    AltID INTEGER,
    ProductKey TEXT COLLATE NOCASE,
    Category1 TEXT COLLATE NOCASE,
    Category2 TEXT COLLATE NOCASE,
    Category3 TEXT COLLATE NOCASE,
    Category4 TEXT COLLATE NOCASE,
    ProductName TEXT COLLATE NOCASE,
    PriceList REAL DEFAULT 0,
    TimeDuration INTEGER,
    CurrencyID INTEGER,
    UserID INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER,
    CreatedBy INTEGER,
    CreatedOn DATETIME,
    TaxTypeID INTEGER,
    TaxPerc REAL DEFAULT 0,
    ProductTypeID INTEGER,
    CountryID INTEGER,
    Unit TEXT COLLATE NOCASE,
    UnitSale TEXT COLLATE NOCASE,
    UnitBuy TEXT COLLATE NOCASE,
    UnitFiscal TEXT COLLATE NOCASE,
    MatrixID1 INTEGER,
    MatrixID2 INTEGER,
    Cuota REAL DEFAULT 0,
    CuotaIVAsIEPS BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    UseSerialNumber BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    UseLot BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    UseProductImport BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    CostPrice REAL DEFAULT 0,
    Barcode TEXT COLLATE NOCASE,
    AvailableForSale BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    SalePriceTypeID INTEGER,
    DiscountPerLineNotAllowed BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ApplyGlobalDiscount BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ApplyCustomerDiscount BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    BoxesPerPallet SMALLINT DEFAULT 0,
    QtyPerBox REAL DEFAULT 0,
    CanSaleNegative BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ProductVolume REAL DEFAULT 0,
    ZoneID INTEGER,
    ClaveProdServ TEXT COLLATE NOCASE,
    ClaveUnidad TEXT COLLATE NOCASE
);
CREATE INDEX orgProduct_Key ON orgProduct (ProductKey);
CREATE TABLE orgProductSupplier (
    ProductID INTEGER,
    SupplierID INTEGER,
    RefSupplier TEXT COLLATE NOCASE,
    CostPrice REAL DEFAULT 0,
    CurrencyID INTEGER
);
CREATE TABLE orgProductCustomerReference (
    ProductID INTEGER,
    CustomerID INTEGER,
    ProductKey TEXT COLLATE NOCASE,
    DeletedOn DATETIME
);
CREATE TABLE orgProductCustomerSalePrice (
    ProductID INTEGER,
    CustomerID INTEGER,
    SalePrice REAL DEFAULT 0
);
CREATE TABLE orgProductComponent (
    ProductID INTEGER,
    ComponentProductID INTEGER,
    Quantity REAL DEFAULT 0,
    Unit TEXT COLLATE NOCASE,
    Description TEXT COLLATE NOCASE,
    UnitPrice REAL DEFAULT 0,
    Total REAL DEFAULT 0,
    ProductKey TEXT COLLATE NOCASE,
    Facturar BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE INDEX orgProductComponent_Product ON orgProductComponent (ProductID);
CREATE TABLE orgProductUnitConversion (
    ProductID INTEGER,
    Unit1 TEXT COLLATE NOCASE,
    UnitQty1 REAL DEFAULT 0,
    Unit2 TEXT COLLATE NOCASE,
    UnitQty2 REAL DEFAULT 0
);
CREATE TABLE orgProductKardex (
    DocumentID INTEGER,
    DocumentItemID INTEGER,
    ProductID INTEGER,
    DepotID INTEGER,
    MatrixKey1 TEXT COLLATE NOCASE,
    MatrixKey2 TEXT COLLATE NOCASE,
    Quantity REAL DEFAULT 0,
    UnitCost REAL DEFAULT 0,
    DateTransaction DATETIME,
    Cancelled BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE INDEX orgProductKardex_Product ON orgProductKardex (ProductID, DepotID);
CREATE INDEX orgProductKardex_Document ON orgProductKardex (DocumentID);
CREATE TABLE orgDepot (
    DepotID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepotName TEXT COLLATE NOCASE,
    DepotTypeID INTEGER,
    BusinessEntityID INTEGER,
    OwnedBusinessEntityID INTEGER,
    DepotShared BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    DefaultDepotIn BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    DefaultDepotOut BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    TaxFree BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ContactID INTEGER,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER
);
CREATE TABLE orgDepotRack (
    DepotRackID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepotID INTEGER,
    RackNumber TEXT COLLATE NOCASE,
    RackName TEXT COLLATE NOCASE,
    RackPosition SMALLINT DEFAULT 0,
    RackLevel SMALLINT DEFAULT 0,
    RackHeight REAL DEFAULT 0,
    RackWidth REAL DEFAULT 0,
    RackDepth REAL DEFAULT 0,
    UserID INTEGER,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER
);
CREATE TABLE orgProject (
    ProjectID INTEGER PRIMARY KEY AUTOINCREMENT,
    ProjectName TEXT COLLATE NOCASE,
    DateBegin DATETIME,
    DateEnd DATETIME,
    DeletedOn DATETIME
);
CREATE TABLE orgCostCenter (
    CostCenterID INTEGER PRIMARY KEY AUTOINCREMENT,
    OwnedBusinessEntityID INTEGER,
    CostCenterName TEXT COLLATE NOCASE,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME
);
CREATE TABLE orgCampaign (
    CampaignID INTEGER PRIMARY KEY AUTOINCREMENT,
    CampaignName TEXT COLLATE NOCASE,
    DeletedOn DATETIME
);
CREATE TABLE orgZone (
    ZoneID INTEGER PRIMARY KEY AUTOINCREMENT,
    ZoneName TEXT COLLATE NOCASE,
    DeletedBy INTEGER
);
CREATE TABLE orgPriceList (
    PriceListID INTEGER PRIMARY KEY AUTOINCREMENT,
    PriceListName TEXT COLLATE NOCASE,
    DeletedOn DATETIME
);
CREATE TABLE orgPartner (
    PartnerID INTEGER PRIMARY KEY AUTOINCREMENT,
    BusinessEntityID INTEGER,
    Stars INTEGER,
    DeletedOn DATETIME
);
CREATE TABLE orgTransportDestination (
    TransportDestinationID INTEGER PRIMARY KEY AUTOINCREMENT,
    DestinationNumber TEXT COLLATE NOCASE,
    DestinationString TEXT COLLATE NOCASE,
    DestinationName TEXT COLLATE NOCASE,
    DeletedOn DATETIME
);
CREATE TABLE orgVehicle (
    VehicleID INTEGER PRIMARY KEY AUTOINCREMENT,
    VehicleName TEXT COLLATE NOCASE,
    Plates TEXT COLLATE NOCASE,
    DeletedOn DATETIME
);
CREATE TABLE orgAddendaValor (
    AddendaValorID INTEGER PRIMARY KEY AUTOINCREMENT,
    ModuleTypeID SMALLINT DEFAULT 0,
    ID INTEGER,
    AddendaDefinicionItemID INTEGER,
    Valor TEXT COLLATE NOCASE
);
CREATE TABLE orgPayrollItemHorasExtras (
    PayrollItemID INTEGER PRIMARY KEY AUTOINCREMENT,
    DocumentID INTEGER,
    Dias SMALLINT DEFAULT 0,
    Horas REAL DEFAULT 0,
    TipoHoras TEXT COLLATE NOCASE,
    MontoUnitario REAL DEFAULT 0,
    Total REAL DEFAULT 0,
    LineNumber SMALLINT DEFAULT 0,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER
);
CREATE TABLE orgPayrollItemIncapacidades (
    PayrollItemID INTEGER PRIMARY KEY AUTOINCREMENT,
    DocumentID INTEGER,
    Dias REAL DEFAULT 0,
    TipoIncapacidad SMALLINT DEFAULT 0,
    Descuento REAL DEFAULT 0,
    LineNumber SMALLINT DEFAULT 0,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER
);
