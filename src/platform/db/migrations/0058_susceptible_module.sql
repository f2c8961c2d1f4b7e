-- The module of susceptible documents: contract invoices of one customer and project gathered
-- into one document. No document type or recipient, no stock, financial or cost effect (the
-- invoices carry the receivable). A database that already has the module keeps it as it is.
CREATE TEMP TABLE seedSusceptible AS
SELECT 1115 AS ModuleID, 'Susceptibles' AS ModuleName
WHERE NOT EXISTS (SELECT 1 FROM engModule WHERE ModuleID = 1115);

INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase)
SELECT ModuleID, ModuleName, 'Document', 0 FROM temp.seedSusceptible;

INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value)
SELECT ModuleID, 'Parámetro', 'DocumentTypeID', 0, -1, 'Tipo de documento', '0' FROM temp.seedSusceptible
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocRecipient', 0, -1, 'Destinatario', '0' FROM temp.seedSusceptible
UNION ALL
SELECT ModuleID, 'Parámetro', 'StockAffectation', 0, -1, 'Afectación de inventario', '0' FROM temp.seedSusceptible
UNION ALL
SELECT ModuleID, 'Parámetro', 'FinancialAffectation', 0, -1, 'Afectación financiera', '0' FROM temp.seedSusceptible
UNION ALL
SELECT ModuleID, 'Parámetro', 'CostAffectation', 0, -1, 'Afectación de costos', '0' FROM temp.seedSusceptible
UNION ALL
SELECT ModuleID, 'Parámetro', 'TableName', 0, -1, 'Tabla', 'docDocument' FROM temp.seedSusceptible
UNION ALL
SELECT ModuleID, 'Parámetro', 'PrimaryKey', 0, -1, 'Llave primaria', 'DocumentID' FROM temp.seedSusceptible
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocumentName', -1, 0, 'Nombre del documento', 'Susceptible' FROM temp.seedSusceptible
UNION ALL
SELECT ModuleID, 'Parámetro', 'DocumentNameNew', -1, 0, 'Nombre de un documento nuevo', 'Nuevo Susceptible'
FROM temp.seedSusceptible;

DROP TABLE temp.seedSusceptible;
