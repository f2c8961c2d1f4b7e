-- Reasons for cancelling a document: the "DocumentCancellationReason" group of the reference
-- lists, with a few reasons where the group is still empty.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder)
SELECT 'DocumentCancellationReason', r.ItemData, r.ItemValue, r.cboOrder
FROM (SELECT 1 AS ItemData, 'Error en los datos del documento' AS ItemValue, 1 AS cboOrder
      UNION ALL SELECT 2, 'Operación no realizada', 2
      UNION ALL SELECT 3, 'Sustitución por otro documento', 3
      UNION ALL SELECT 4, 'Devolución de la mercancía', 4) AS r
WHERE NOT EXISTS (SELECT 1 FROM engRefCombo WHERE CboGroupName = 'DocumentCancellationReason');

CREATE VIEW vwcboDocumentCancellationReason AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder AS CboOrder
FROM engRefCombo
WHERE CboGroupName = 'DocumentCancellationReason' AND DeletedOn IS NULL;
