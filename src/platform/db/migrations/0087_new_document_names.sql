-- The name of a new document of the modules added after the first names were given, with the
-- gender of its noun ("Nueva receta", "Nuevo reintegro"), as the other modules have it; a name an
-- administrator changed is left alone.
CREATE TEMP TABLE seedNewName (ModuleID INTEGER PRIMARY KEY, OldName TEXT, NewName TEXT);
INSERT INTO temp.seedNewName VALUES
    (1083, 'Nuevo Contrato de suministro', 'Nuevo contrato de suministro'),
    (1084, 'Nuevo Receta', 'Nueva receta'),
    (1087, 'Nuevo Venta por contrato', 'Nueva venta por contrato'),
    (1101, 'Nuevo Venta por contrato a público en general', 'Nueva venta por contrato a público en general'),
    (1115, 'Nuevo Susceptible', 'Nuevo susceptible'),
    (1131, 'Nueva Solicitud de producto', 'Nueva solicitud de producto'),
    (1160, 'Nuevo Gasto por comprobar', 'Nuevo gasto por comprobar'),
    (1161, 'Nuevo Comprobación de gastos', 'Nueva comprobación de gastos'),
    (1162, 'Nuevo Reintegro', 'Nuevo reintegro'),
    (1170, 'Nuevo Recibo de nómina', 'Nuevo recibo de nómina');
UPDATE engModuleParameter
SET Value = (SELECT n.NewName FROM temp.seedNewName AS n WHERE n.ModuleID = engModuleParameter.ModuleID)
WHERE ParameterKey = 'DocumentNameNew'
  AND Value = (SELECT n.OldName FROM temp.seedNewName AS n WHERE n.ModuleID = engModuleParameter.ModuleID);
DROP TABLE temp.seedNewName;
