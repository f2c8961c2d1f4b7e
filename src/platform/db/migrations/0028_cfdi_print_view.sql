-- The rows of the printed representation of a CFDi that is not a payment receipt, by register id
-- (ID): one row per concept, with the columns the page templates merge.
CREATE VIEW IF NOT EXISTS vwQTVDocRepresentacionGraficaPrint AS
SELECT * FROM docDocumentCFDIPrintTMP;

-- SAT relation types (c_TipoRelacion) and tax regimes (c_RegimenFiscal) the printed page describes.
CREATE VIEW IF NOT EXISTS vwcboAnexo20v33_TipoRelacion AS
SELECT ItemData AS ID, ItemValue AS Value, Custom1 AS Clave, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'Anexo20v33_TipoRelacion' AND DeletedOn IS NULL;

CREATE VIEW IF NOT EXISTS vwcboAnexo20v33_RegimenFiscal AS
SELECT ItemData AS ID, ItemValue AS Value, Custom1 AS Clave, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'Anexo20v33_RegimenFiscal' AND DeletedOn IS NULL;
