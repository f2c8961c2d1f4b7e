-- The forms of payment of financial operations by name, as payment-receipt files write them
-- ("Transferencia electrónica de fondos" is 3): the 'FormOfPayment' value list of engRefCombo.
CREATE VIEW IF NOT EXISTS vwcboFormOfPayment AS
SELECT ItemData AS ID, ItemValue AS Value, cboOrder AS CboOrder
FROM engRefCombo
WHERE CboGroupName = 'FormOfPayment' AND DeletedOn IS NULL;
