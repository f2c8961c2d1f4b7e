-- Reasons for cancelling a document: the "DocumentCancellationReason" group of the reference
-- lists; while the group has no row at all, a few standard reasons stand in for it.
CREATE VIEW vwcboDocumentCancellationReason AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder AS CboOrder
FROM engRefCombo
WHERE CboGroupName = 'DocumentCancellationReason' AND DeletedOn IS NULL
UNION ALL
SELECT r.ID, r.Value, r.CboOrder
FROM (SELECT 1 AS ID, 'Error en los datos del documento' AS Value, 1 AS CboOrder
      UNION ALL SELECT 2, 'Operación no realizada', 2
      UNION ALL SELECT 3, 'Sustitución por otro documento', 3
      UNION ALL SELECT 4, 'Devolución de la mercancía', 4) AS r
WHERE NOT EXISTS (SELECT 1 FROM engRefCombo WHERE CboGroupName = 'DocumentCancellationReason');
