-- Engine tables: modules and their parameters, ribbon rows, users, settings, reference lists,
-- taxes, payment terms and the engine's own logs. Text compares without regard to case,
-- flags hold -1/0, dates are ISO text.
-- Suite catalogues and settings.
CREATE TABLE engModule (
    ModuleID INTEGER PRIMARY KEY,
    ModuleName TEXT COLLATE NOCASE,
    DLL TEXT COLLATE NOCASE,
    ModuleIDBase INTEGER,
    DeletedOn DATETIME
);
CREATE TABLE engModuleParameter (
    ModuleParameterID INTEGER PRIMARY KEY AUTOINCREMENT,
    ModuleID INTEGER,
    Section TEXT COLLATE NOCASE,
    ParameterKey TEXT COLLATE NOCASE,
    UserEditable BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Hide BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ParameterCaption TEXT COLLATE NOCASE,
    Value TEXT COLLATE NOCASE,
    Custom BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE UNIQUE INDEX engModuleParameter_ModuleKey ON engModuleParameter (ModuleID, ParameterKey);
CREATE TABLE engRibbonControl (
    ControlID INTEGER PRIMARY KEY AUTOINCREMENT,
    ProductID INTEGER,
    ModuleID INTEGER,
    ControlCaption TEXT COLLATE NOCASE,
    ControlExecute TEXT COLLATE NOCASE,
    IconFile TEXT COLLATE NOCASE,
    QuickAccessShow BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    QuickAccessOrder INTEGER,
    SystemButton BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    SystemButtonOrder INTEGER,
    SystemButtonBeginGroup INTEGER,
    SystemButtonParentID INTEGER,
    ControlDescription TEXT COLLATE NOCASE,
    Shortcut TEXT COLLATE NOCASE
);
CREATE INDEX engRibbonControl_Module ON engRibbonControl (ProductID, ModuleID);
CREATE TABLE engRibbonTab (
    RibbonTabID INTEGER PRIMARY KEY AUTOINCREMENT,
    ProductID INTEGER,
    ModuleID INTEGER,
    TabCaption TEXT COLLATE NOCASE,
    TabOrder INTEGER
);
CREATE TABLE engRibbonGroup (
    RibbonGroupID INTEGER PRIMARY KEY AUTOINCREMENT,
    RibbonTabID INTEGER,
    GroupCaption TEXT COLLATE NOCASE,
    GroupOrder INTEGER,
    ShowOptionButton BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE TABLE engRibbonMenu (
    RibbonMenuID INTEGER PRIMARY KEY AUTOINCREMENT,
    RibbonGroupID INTEGER,
    ControlID INTEGER,
    ControlOrder INTEGER,
    ControlType INTEGER
);
CREATE TABLE engRibbonMenuItem (
    RibbonMenuItemID INTEGER PRIMARY KEY AUTOINCREMENT,
    RibbonMenuID INTEGER,
    ControlID INTEGER,
    ControlOrder INTEGER,
    ControlType INTEGER
);
CREATE TABLE engSecurityModule (
    BusinessEntityID INTEGER,
    GroupID INTEGER,
    ModuleID INTEGER,
    AllowAdd BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE TABLE engSecurityFunctionality (
    BusinessEntityID INTEGER,
    FunctionalityID INTEGER,
    GroupID INTEGER,
    Permission BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE TABLE engUser (
    UserID INTEGER PRIMARY KEY,
    UserName TEXT COLLATE NOCASE,
    ContactID INTEGER,
    GroupID INTEGER,
    LanguageID INTEGER,
    DeletedOn DATETIME
);
CREATE TABLE engParameter (
    "Key" TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    Value TEXT COLLATE NOCASE
);
CREATE TABLE engRefCurrency (
    CurrencyID INTEGER PRIMARY KEY AUTOINCREMENT,
    IntlSymbol TEXT COLLATE NOCASE,
    Symbol TEXT COLLATE NOCASE,
    Currency TEXT COLLATE NOCASE,
    Rate REAL DEFAULT 0,
    Alignment TEXT COLLATE NOCASE,
    MoneyLetter TEXT COLLATE NOCASE,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER,
    UserID INTEGER,
    ResIDCurrency INTEGER,
    CFDSymbol TEXT COLLATE NOCASE,
    ISO2 TEXT COLLATE NOCASE
);
CREATE TABLE engRefCountry (
    CountryID INTEGER PRIMARY KEY,
    CountryName TEXT COLLATE NOCASE,
    ISO3 TEXT COLLATE NOCASE,
    CountryCurrency TEXT COLLATE NOCASE
);
CREATE TABLE engRefCountryAddress (
    CountryAddressID INTEGER PRIMARY KEY AUTOINCREMENT,
    CountryID INTEGER,
    State TEXT COLLATE NOCASE,
    Municipality TEXT COLLATE NOCASE,
    City TEXT COLLATE NOCASE,
    ZipCode TEXT COLLATE NOCASE
);
CREATE TABLE engRefCombo (
    ComboID INTEGER PRIMARY KEY AUTOINCREMENT,
    CboGroupName TEXT COLLATE NOCASE,
    ItemData INTEGER,
    ItemValue TEXT COLLATE NOCASE,
    cboOrder INTEGER,
    Custom1 TEXT COLLATE NOCASE,
    Custom2 TEXT COLLATE NOCASE,
    DeletedOn DATETIME
);
CREATE INDEX engRefCombo_Group ON engRefCombo (CboGroupName, ItemData);
CREATE TABLE engRefExpense (
    ExpenseID INTEGER PRIMARY KEY AUTOINCREMENT,
    CategoryName TEXT COLLATE NOCASE,
    ItemName TEXT COLLATE NOCASE,
    ItemOrder INTEGER,
    FinancialCoef SMALLINT DEFAULT 0,
    TaxTypeID INTEGER,
    DeductiblePerc REAL DEFAULT 0,
    AmortizationTypeID SMALLINT DEFAULT 0,
    ClassificationID SMALLINT DEFAULT 0,
    Description TEXT COLLATE NOCASE,
    CreatedOn DATETIME,
    CreatedBy INTEGER,
    DeletedOn DATETIME,
    DeletedBy INTEGER,
    UserID INTEGER,
    CountryID INTEGER,
    AccountingCatalogID INTEGER
);
CREATE TABLE engRefClaveProdServ (
    Clave TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    Descripcion TEXT COLLATE NOCASE
);
CREATE TABLE engRefClaveUnidad (
    Clave TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    Nombre TEXT COLLATE NOCASE
);
CREATE TABLE engRefMultilingual (
    MultilingualID INTEGER PRIMARY KEY AUTOINCREMENT,
    ControlRef TEXT COLLATE NOCASE,
    Section TEXT COLLATE NOCASE,
    Language1 TEXT COLLATE NOCASE,
    Language2 TEXT COLLATE NOCASE,
    Language3 TEXT COLLATE NOCASE,
    Language4 TEXT COLLATE NOCASE,
    Language5 TEXT COLLATE NOCASE
);
CREATE INDEX engRefMultilingual_Control ON engRefMultilingual (Section, ControlRef);
CREATE TABLE engTax (
    TaxID INTEGER PRIMARY KEY,
    TaxName TEXT COLLATE NOCASE,
    CountryID INTEGER
);
CREATE TABLE engTaxItem (
    TaxItemID INTEGER PRIMARY KEY,
    TaxID INTEGER REFERENCES engTax (TaxID),
    TaxName TEXT COLLATE NOCASE,
    TaxPerc REAL DEFAULT 0,
    TaxAmount REAL DEFAULT 0,
    Retention BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    IVASobreIEPS BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    RegionalTaxID SMALLINT DEFAULT 0,
    ShowTaxID SMALLINT DEFAULT 0
);
CREATE TABLE engTaxType (
    TaxTypeID INTEGER PRIMARY KEY,
    TaxTypeName TEXT COLLATE NOCASE,
    DefaultTax BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ForeignerDefaultTax BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ValidFrom DATETIME
);
CREATE TABLE engTaxTypeItem (
    TaxTypeID INTEGER NOT NULL REFERENCES engTaxType (TaxTypeID),
    TaxItemID INTEGER NOT NULL REFERENCES engTaxItem (TaxItemID),
    TaxPerc REAL DEFAULT 0
);
CREATE UNIQUE INDEX engTaxTypeItem_Item ON engTaxTypeItem (TaxTypeID, TaxItemID);
CREATE TABLE engPaymentTerm (
    PaymentTermID INTEGER PRIMARY KEY AUTOINCREMENT,
    PaymentTermName TEXT COLLATE NOCASE,
    Sales BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Buys BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    InterestPerc REAL DEFAULT 0,
    HTMLFile TEXT COLLATE NOCASE,
    ControlSaturday BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ControlSunday BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ControlHoliday BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    AdjustmentDirectionID INTEGER,
    DeletedOn DATETIME
);
CREATE TABLE engPaymentTermDetail (
    PaymentTermID INTEGER NOT NULL REFERENCES engPaymentTerm (PaymentTermID),
    PaymentUnit INTEGER,
    PaymentPeriodID INTEGER,
    PaymentPerc REAL DEFAULT 0
);
CREATE TABLE engDocumentFolio (
    DocumentFolioID INTEGER PRIMARY KEY AUTOINCREMENT,
    Serie TEXT COLLATE NOCASE,
    DepotID INTEGER,
    ModuleID INTEGER,
    OwnedBusinessEntityID INTEGER,
    DeletedOn DATETIME
);
CREATE TABLE engDocumentExtraField (
    DocumentExtraFieldID INTEGER PRIMARY KEY AUTOINCREMENT,
    ModuleID INTEGER,
    FieldName TEXT COLLATE NOCASE,
    FieldCaption TEXT COLLATE NOCASE,
    ColType INTEGER,
    ColEditType INTEGER,
    ColPosition INTEGER,
    ColWidth INTEGER,
    ColFormat TEXT COLLATE NOCASE,
    SQLValueList TEXT COLLATE NOCASE
);
CREATE TABLE engMatrix (
    MatrixID INTEGER PRIMARY KEY AUTOINCREMENT,
    MatrixName TEXT COLLATE NOCASE
);
CREATE TABLE engMatrixItem (
    MatrixItemID INTEGER PRIMARY KEY AUTOINCREMENT,
    MatrixID INTEGER,
    MatrixKey TEXT COLLATE NOCASE,
    OrderNbr SMALLINT DEFAULT 0
);
CREATE TABLE engModuleFile (
    ModuleFileID INTEGER PRIMARY KEY AUTOINCREMENT,
    ModuleID INTEGER DEFAULT 0,
    ID INTEGER DEFAULT 0,
    ItemID INTEGER DEFAULT 0,
    FileName TEXT COLLATE NOCASE,
    FilePath TEXT COLLATE NOCASE,
    Description TEXT COLLATE NOCASE,
    CreatedOn DATETIME,
    CreatedBy INTEGER
);
CREATE TABLE engModuleExtraField (
    ModuleExtraFieldID INTEGER PRIMARY KEY AUTOINCREMENT,
    ModuleID INTEGER,
    OrderNbr INTEGER,
    FieldName TEXT COLLATE NOCASE,
    Label TEXT COLLATE NOCASE,
    Section TEXT COLLATE NOCASE,
    ControlTypeID INTEGER,
    DataTypeID INTEGER,
    DataSize INTEGER,
    FieldMandatory BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Description TEXT COLLATE NOCASE,
    DefaultValue TEXT COLLATE NOCASE,
    FieldFormat TEXT COLLATE NOCASE,
    KeyList TEXT COLLATE NOCASE,
    SimpleList TEXT COLLATE NOCASE,
    SQL TEXT COLLATE NOCASE,
    ShowFieldCondition TEXT COLLATE NOCASE,
    ValueFieldCondition TEXT COLLATE NOCASE,
    minLength INTEGER,
    DeletedOn DATETIME
);
CREATE TABLE engAddendaDefinicion (
    AddendaDefinicionID INTEGER PRIMARY KEY AUTOINCREMENT,
    Activado BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    TipoModeloID INTEGER,
    DeletedOn DATETIME
);
CREATE TABLE engAddendaDefinicionItem (
    AddendaDefinicionItemID INTEGER PRIMARY KEY AUTOINCREMENT,
    AddendaDefinicionID INTEGER,
    ModuleTypeID INTEGER,
    CampoExistente TEXT COLLATE NOCASE,
    CampoObligatorio BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    NombreCampo TEXT COLLATE NOCASE,
    TipoControlID INTEGER,
    ListaSencilla TEXT COLLATE NOCASE,
    ClaveLista TEXT COLLATE NOCASE
);
CREATE TABLE engAddendaFieldRef (
    AddendaFieldRefID INTEGER PRIMARY KEY AUTOINCREMENT,
    FieldRefKey TEXT COLLATE NOCASE,
    SQL TEXT COLLATE NOCASE
);
CREATE TABLE engTableLog (
    TableLogID INTEGER PRIMARY KEY AUTOINCREMENT,
    LogDate DATETIME,
    UserID INTEGER,
    "Action" TEXT COLLATE NOCASE,
    WhereText TEXT COLLATE NOCASE,
    LibraryName TEXT COLLATE NOCASE,
    ObjectName TEXT COLLATE NOCASE,
    ProcedureName TEXT COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS engDLLVersion (
    ProductID INTEGER NOT NULL,
    DLL TEXT COLLATE NOCASE NOT NULL,
    ModuleID INTEGER NOT NULL,
    Version TEXT COLLATE NOCASE,
    UpdatedOn DATETIME
);
CREATE UNIQUE INDEX IF NOT EXISTS engDLLVersion_Library ON engDLLVersion (ProductID, DLL, ModuleID);
