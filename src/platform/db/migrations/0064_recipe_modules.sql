-- The recipe modules: the supply contracts (1083), the recipe documents whose ingredient lines
-- leave stock (1084, document type 102), and the contract sales of a recipe, to the contract's
-- customer (1087) or to a public client (1101). The sales post no stock of their own (the
-- ingredients left with the recipe document) and carry no receivable (their invoice does); each
-- has a document type of its own, so that a quote's "Copiar a venta" still finds one order
-- module. A database that already has one of the modules keeps it as it is.
CREATE TEMP TABLE seedRecipeModule (
    ModuleID INTEGER PRIMARY KEY,
    ModuleName TEXT,
    DocumentTypeID INTEGER,
    StockAffectation INTEGER,
    DocumentName TEXT
);
INSERT INTO temp.seedRecipeModule
SELECT m.* FROM (
    SELECT 1083 AS ModuleID, 'Contratos de suministro' AS ModuleName, 101 AS DocumentTypeID, 0 AS StockAffectation,
           'Contrato de suministro' AS DocumentName
    UNION ALL SELECT 1084, 'Recetas', 102, -1, 'Receta'
    UNION ALL SELECT 1087, 'Ventas por contrato', 103, 0, 'Venta por contrato'
    UNION ALL SELECT 1101, 'Ventas por contrato a público en general', 104, 0, 'Venta por contrato a público en general'
) AS m
WHERE NOT EXISTS (SELECT 1 FROM engModule AS e WHERE e.ModuleID = m.ModuleID);

INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase)
SELECT ModuleID, ModuleName, 'Document', 0 FROM temp.seedRecipeModule;

INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value)
SELECT ModuleID, 'Parámetro', 'DocumentTypeID', 0, -1, 'Tipo de documento', CAST(DocumentTypeID AS TEXT)
FROM temp.seedRecipeModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocRecipient', 0, -1, 'Destinatario', '1' FROM temp.seedRecipeModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'StockAffectation', 0, -1, 'Afectación de inventario', CAST(StockAffectation AS TEXT)
FROM temp.seedRecipeModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'FinancialAffectation', 0, -1, 'Afectación financiera', '0' FROM temp.seedRecipeModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'CostAffectation', 0, -1, 'Afectación de costos', '0' FROM temp.seedRecipeModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'TableName', 0, -1, 'Tabla', 'docDocument' FROM temp.seedRecipeModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'PrimaryKey', 0, -1, 'Llave primaria', 'DocumentID' FROM temp.seedRecipeModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocumentName', -1, 0, 'Nombre del documento', DocumentName FROM temp.seedRecipeModule
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocumentNameNew', -1, 0, 'Nombre de un documento nuevo', 'Nuevo ' || DocumentName
FROM temp.seedRecipeModule;

DROP TABLE temp.seedRecipeModule;

-- The modules the recipes work with, one setting per module and meaning.
INSERT INTO engParameter ("Key", Value)
SELECT k, v FROM (
    SELECT 'RecipeContractModuleID' AS k, '1083' AS v
    UNION ALL SELECT 'RecipeDocumentModuleID', '1084'
    UNION ALL SELECT 'RecipeSaleModuleID', '1087'
    UNION ALL SELECT 'RecipePublicSaleModuleID', '1101'
    UNION ALL SELECT 'RecipePaymentModuleID', '248'
) AS seed
WHERE NOT EXISTS (SELECT 1 FROM engParameter AS p WHERE p."Key" = seed.k);

-- The document types of the contracts and of the contract sales.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1)
SELECT 'DocumentType', n, v, n, '0' FROM (
    SELECT 101 AS n, 'Contrato de suministro' AS v
    UNION ALL SELECT 103, 'Venta por contrato'
    UNION ALL SELECT 104, 'Venta por contrato a público en general'
) AS t
WHERE NOT EXISTS (SELECT 1 FROM engRefCombo AS e WHERE e.CboGroupName = 'DocumentType' AND e.ItemData = t.n);
