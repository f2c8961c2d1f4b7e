-- Depot types as the depot lists name them: ID and Value, from the reference combos.
CREATE VIEW vwcboDepotType AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder
FROM engRefCombo
WHERE CboGroupName = 'DepotType' AND DeletedOn IS NULL;
