-- What the stamping library needs of the issuing company: its tax regime (c_RegimenFiscal) and
-- where its CSD lies: the certificate (.cer), the private key (.key) and the file that holds the
-- key's password (readable by its owner alone; the password itself is never stored here).
ALTER TABLE orgBusinessEntityCFD ADD COLUMN RegimenFiscal TEXT COLLATE JETTEXT;
ALTER TABLE orgBusinessEntityCFD ADD COLUMN CSDCerFile TEXT COLLATE JETTEXT;
ALTER TABLE orgBusinessEntityCFD ADD COLUMN CSDKeyFile TEXT COLLATE JETTEXT;
ALTER TABLE orgBusinessEntityCFD ADD COLUMN CSDPasswordFile TEXT COLLATE JETTEXT;

-- Each cancellation reason with the SAT's reason (c_Motivo: 01 with errors and a substitute CFDi,
-- 02 with errors without relation, 03 operation not made, 04 nominative operation of a global
-- invoice): Custom1 of the reference list, or the SAT's reason of each standard reason.
DROP VIEW vwcboDocumentCancellationReason;
CREATE VIEW vwcboDocumentCancellationReason AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder AS CboOrder, Custom1 AS SatMotivo
FROM engRefCombo
WHERE CboGroupName = 'DocumentCancellationReason' AND DeletedOn IS NULL
UNION ALL
SELECT r.ID, r.Value, r.CboOrder, r.SatMotivo
FROM (SELECT 1 AS ID, 'Error en los datos del documento' AS Value, 1 AS CboOrder, '02' AS SatMotivo
      UNION ALL SELECT 2, 'Operación no realizada', 2, '03'
      UNION ALL SELECT 3, 'Sustitución por otro documento', 3, '01'
      UNION ALL SELECT 4, 'Devolución de la mercancía', 4, '02') AS r
WHERE NOT EXISTS (SELECT 1 FROM engRefCombo WHERE CboGroupName = 'DocumentCancellationReason');
