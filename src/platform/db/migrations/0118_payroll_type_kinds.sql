-- The payroll types read as a payroll receipt's lines are read: a name that begins with "D" is a
-- deduction, any other a perception. The shipped names gave no sign (a receipt's ISR added to its
-- pay), so each takes its kind's letter and its SAT code in front ("D002 ISR"); a name a company
-- has changed since stays as it is.
UPDATE engRefCombo SET ItemValue = 'P001 Sueldos, Salarios Rayas y Jornales' WHERE CboGroupName = 'PayrollType' AND ItemData = 1 AND ItemValue = 'Sueldos, Salarios Rayas y Jornales';
UPDATE engRefCombo SET ItemValue = 'P002 Gratificación Anual (Aguinaldo)' WHERE CboGroupName = 'PayrollType' AND ItemData = 2 AND ItemValue = 'Gratificación Anual (Aguinaldo)';
UPDATE engRefCombo SET ItemValue = 'P003 Participación de los Trabajadores en las Utilidades PTU' WHERE CboGroupName = 'PayrollType' AND ItemData = 3 AND ItemValue = 'Participación de los Trabajadores en las Utilidades PTU';
UPDATE engRefCombo SET ItemValue = 'P019 Horas extra' WHERE CboGroupName = 'PayrollType' AND ItemData = 4 AND ItemValue = 'Horas extra';
UPDATE engRefCombo SET ItemValue = 'P020 Prima dominical' WHERE CboGroupName = 'PayrollType' AND ItemData = 5 AND ItemValue = 'Prima dominical';
UPDATE engRefCombo SET ItemValue = 'P021 Prima vacacional' WHERE CboGroupName = 'PayrollType' AND ItemData = 6 AND ItemValue = 'Prima vacacional';
UPDATE engRefCombo SET ItemValue = 'P028 Comisiones' WHERE CboGroupName = 'PayrollType' AND ItemData = 7 AND ItemValue = 'Comisiones';
UPDATE engRefCombo SET ItemValue = 'P029 Vales de despensa' WHERE CboGroupName = 'PayrollType' AND ItemData = 8 AND ItemValue = 'Vales de despensa';
UPDATE engRefCombo SET ItemValue = 'D001 Seguridad social' WHERE CboGroupName = 'PayrollType' AND ItemData = 101 AND ItemValue = 'Seguridad social';
UPDATE engRefCombo SET ItemValue = 'D002 ISR' WHERE CboGroupName = 'PayrollType' AND ItemData = 102 AND ItemValue = 'ISR';
UPDATE engRefCombo SET ItemValue = 'D004 Otros' WHERE CboGroupName = 'PayrollType' AND ItemData = 103 AND ItemValue = 'Otros';
UPDATE engRefCombo SET ItemValue = 'D006 Descuento por incapacidad' WHERE CboGroupName = 'PayrollType' AND ItemData = 104 AND ItemValue = 'Descuento por incapacidad';
UPDATE engRefCombo SET ItemValue = 'D010 Pago por crédito de vivienda' WHERE CboGroupName = 'PayrollType' AND ItemData = 105 AND ItemValue = 'Pago por crédito de vivienda';
