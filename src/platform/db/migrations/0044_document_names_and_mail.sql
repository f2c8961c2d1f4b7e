-- The name of a new document of each installed module, with the gender of its noun ("Nueva
-- factura", "Nuevo pedido"); a name an administrator changed is left alone.
CREATE TEMP TABLE seedNewName (ModuleID INTEGER PRIMARY KEY, OldName TEXT, NewName TEXT);
INSERT INTO temp.seedNewName VALUES
    (20, 'Nuevo Cotización', 'Nueva cotización'),
    (158, 'Nuevo Pedido', 'Nuevo pedido'),
    (22, 'Nuevo Remisión', 'Nueva remisión'),
    (21, 'Nuevo Factura', 'Nueva factura'),
    (23, 'Nuevo Nota de crédito', 'Nueva nota de crédito'),
    (24, 'Nuevo Factura correctiva', 'Nueva factura correctiva'),
    (634, 'Nuevo Oportunidad', 'Nueva oportunidad'),
    (30, 'Nuevo Compra', 'Nueva compra'),
    (183, 'Nuevo Orden de compra', 'Nueva orden de compra'),
    (31, 'Nuevo Recepción', 'Nueva recepción'),
    (32, 'Nuevo Factura de proveedor', 'Nueva factura de proveedor'),
    (33, 'Nuevo Nota de crédito de proveedor', 'Nueva nota de crédito de proveedor'),
    (40, 'Nuevo Traspaso', 'Nuevo traspaso'),
    (204, 'Nuevo Traspaso a cuarentena', 'Nuevo traspaso a cuarentena'),
    (41, 'Nuevo Salida de almacén', 'Nueva salida de almacén'),
    (42, 'Nuevo Inventario físico', 'Nuevo inventario físico'),
    (294, 'Nuevo Orden de producción', 'Nueva orden de producción'),
    (400, 'Nuevo Salida de insumos', 'Nueva salida de insumos'),
    (43, 'Nuevo Entrada de producto terminado', 'Nueva entrada de producto terminado'),
    (44, 'Nuevo Pago de comisiones', 'Nuevo pago de comisiones'),
    (45, 'Nuevo Dispersión de nómina', 'Nueva dispersión de nómina'),
    (46, 'Nuevo Cobro masivo', 'Nuevo cobro masivo'),
    (47, 'Nuevo Pago masivo', 'Nuevo pago masivo'),
    (248, 'Nuevo Cobro', 'Nuevo cobro'),
    (247, 'Nuevo Pago', 'Nuevo pago'),
    (50, 'Nuevo Pago a empleado', 'Nuevo pago a empleado'),
    (51, 'Nuevo Movimiento de acreedor', 'Nuevo movimiento de acreedor'),
    (52, 'Nuevo Movimiento de deudor', 'Nuevo movimiento de deudor');
UPDATE engModuleParameter
SET Value = (SELECT n.NewName FROM temp.seedNewName AS n WHERE n.ModuleID = engModuleParameter.ModuleID)
WHERE ParameterKey = 'DocumentNameNew'
  AND Value = (SELECT n.OldName FROM temp.seedNewName AS n WHERE n.ModuleID = engModuleParameter.ModuleID);
DROP TABLE temp.seedNewName;

-- Mail: the keys the program reads, with the values that mean "not set up yet"; the SMTP* keys
-- were never read.
DELETE FROM engParameter WHERE "Key" IN ('SMTPServer', 'SMTPPort', 'SMTPUser', 'SMTPFrom', 'SMTPUseTLS');
INSERT INTO engParameter ("Key", Value)
SELECT k, v FROM (
    SELECT 'MailServer' AS k, '' AS v
    UNION ALL SELECT 'MailPort', '587'
    UNION ALL SELECT 'MailSecurity', 'starttls'
    UNION ALL SELECT 'MailUser', ''
    UNION ALL SELECT 'MailSender', ''
    UNION ALL SELECT 'MailCAFile', ''
    UNION ALL SELECT 'MailTimeout', '60'
) AS seed
WHERE NOT EXISTS (SELECT 1 FROM engParameter AS p WHERE p."Key" = seed.k);

