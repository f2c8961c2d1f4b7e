-- The SAT register as a host module (its list shows docDocumentCFDiSAT, the selection holds
-- DocSATID values), the SAT catalogues of payment methods and CFDi uses the register's writers
-- read as texts, and the look-ups of a register row by issuer and of concepts by code.
INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase)
SELECT 60, 'Registro de CFDi', 'Document', 0
WHERE NOT EXISTS (SELECT 1 FROM engModule WHERE ModuleID = 60);
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value)
SELECT 60, 'Parámetro', 'TableName', 0, -1, 'Tabla', 'docDocumentCFDiSAT'
WHERE NOT EXISTS (SELECT 1 FROM engModuleParameter WHERE ModuleID = 60 AND ParameterKey = 'TableName');
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value)
SELECT 60, 'Parámetro', 'PrimaryKey', 0, -1, 'Llave primaria', 'DocSATID'
WHERE NOT EXISTS (SELECT 1 FROM engModuleParameter WHERE ModuleID = 60 AND ParameterKey = 'PrimaryKey');

-- SAT c_MetodoPago and c_UsoCFDI (3.3). ItemData numbers the entries, Custom1 is the SAT code.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1)
SELECT g, n, v, n, c FROM (
    SELECT 'Anexo20v33_MetodoDePago' AS g, 1 AS n, 'PUE - Pago en una sola exhibición' AS v, 'PUE' AS c
    UNION ALL SELECT 'Anexo20v33_MetodoDePago', 2, 'PPD - Pago en parcialidades o diferido', 'PPD'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 1, 'G01 - Adquisición de mercancias', 'G01'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 2, 'G02 - Devoluciones, descuentos o bonificaciones', 'G02'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 3, 'G03 - Gastos en general', 'G03'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 4, 'I01 - Construcciones', 'I01'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 5, 'I02 - Mobilario y equipo de oficina por inversiones', 'I02'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 6, 'I03 - Equipo de transporte', 'I03'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 7, 'I04 - Equipo de computo y accesorios', 'I04'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 8, 'I05 - Dados, troqueles, moldes, matrices y herramental', 'I05'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 9, 'I06 - Comunicaciones telefónicas', 'I06'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 10, 'I07 - Comunicaciones satelitales', 'I07'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 11, 'I08 - Otra maquinaria y equipo', 'I08'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 12, 'D01 - Honorarios médicos, dentales y gastos hospitalarios', 'D01'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 13, 'D02 - Gastos médicos por incapacidad o discapacidad', 'D02'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 14, 'D03 - Gastos funerales', 'D03'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 15, 'D04 - Donativos', 'D04'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 16, 'D05 - Intereses reales efectivamente pagados por créditos hipotecarios (casa habitación)', 'D05'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 17, 'D06 - Aportaciones voluntarias al SAR', 'D06'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 18, 'D07 - Primas por seguros de gastos médicos', 'D07'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 19, 'D08 - Gastos de transportación escolar obligatoria', 'D08'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 20, 'D09 - Depósitos en cuentas para el ahorro, primas que tengan como base planes de pensiones', 'D09'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 21, 'D10 - Pagos por servicios educativos (colegiaturas)', 'D10'
    UNION ALL SELECT 'Anexo20v33_UsoCFDI', 22, 'P01 - Por definir', 'P01'
) AS rows
WHERE NOT EXISTS (SELECT 1 FROM engRefCombo AS e WHERE e.CboGroupName = rows.g AND e.Custom1 = rows.c);

CREATE VIEW IF NOT EXISTS vwcboAnexo20v33_MetodoDePago AS
SELECT ItemData AS ID, ItemValue AS Value, Custom1 AS Clave, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'Anexo20v33_MetodoDePago' AND DeletedOn IS NULL;

CREATE VIEW IF NOT EXISTS vwcboAnexo20v33_UsoCFDI AS
SELECT ItemData AS ID, ItemValue AS Value, Custom1 AS Clave, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'Anexo20v33_UsoCFDI' AND DeletedOn IS NULL;

CREATE INDEX IF NOT EXISTS docDocumentCFDiSAT_RFCEmisor ON docDocumentCFDiSAT (RFCEmisor);
CREATE INDEX IF NOT EXISTS docDocumentItemCFDiSAT_Code ON docDocumentItemCFDiSAT (NoIdentificacion);
CREATE INDEX IF NOT EXISTS docDocumentCFD_FolioFiscal ON docDocumentCFD (CFDIFolioFiscal);
