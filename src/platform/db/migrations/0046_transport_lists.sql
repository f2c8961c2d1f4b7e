-- The transport tab's lists: the transport lines and the kinds of unit, kept as value lists of
-- their own groups ('TransportLine', 'TransportType') in engRefCombo.
CREATE VIEW IF NOT EXISTS vwcboTransportLine AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder AS CboOrder
FROM engRefCombo
WHERE CboGroupName = 'TransportLine' AND DeletedOn IS NULL;

CREATE VIEW IF NOT EXISTS vwcboTransportType AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder AS CboOrder
FROM engRefCombo
WHERE CboGroupName = 'TransportType' AND DeletedOn IS NULL;
