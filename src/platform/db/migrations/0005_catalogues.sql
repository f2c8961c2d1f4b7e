-- Reference catalogues: countries, currencies, the CFDi 3.3 tax catalogue, payment terms, the
-- SAT catalogues (forms and methods of payment, CFDi uses, currencies, voucher types, tax
-- regimes, relation types, taxes and factors, units and product keys as subsets) and the lists
-- behind the combo views.

INSERT INTO engRefCountry (CountryID, CountryName, ISO3, CountryCurrency) VALUES
    (412, 'México', 'MEX', 'MXN'),
    (840, 'Estados Unidos de América', 'USA', 'USD'),
    (724, 'España', 'ESP', 'EUR'),
    (124, 'Canadá', 'CAN', 'CAD');

-- Currency 3 is the national currency. Rates are pesos per unit of the currency.
INSERT INTO engRefCurrency (CurrencyID, IntlSymbol, Symbol, Currency, Rate, Alignment, MoneyLetter, CFDSymbol, ISO2, CreatedOn, CreatedBy) VALUES
    (1, 'USD', 'US$', 'Dólar', 17, 'L', 'DÓLARES', 'USD', 'US', '2024-01-01 00:00:00', 1),
    (2, 'EUR', '€', 'Euro', 18.5, 'L', 'EUROS', 'EUR', 'EU', '2024-01-01 00:00:00', 1),
    (3, 'MXN', '$', 'Peso', 1, 'L', 'PESOS', 'MXN', 'MX', '2024-01-01 00:00:00', 1);

-- Taxes: TaxName is the short name the documents compare ("ISR", "IVA", "IEPS"); the ids follow
-- the SAT codes 001, 002 and 003. ISH is a local tax.
INSERT INTO engTax (TaxID, TaxName, CountryID) VALUES
    (1, 'ISR', 412),
    (2, 'IVA', 412),
    (3, 'IEPS', 412),
    (4, 'ISH', 412);

-- Tax items; rates are percentages, TaxAmount a quota per unit.
INSERT INTO engTaxItem (TaxItemID, TaxID, TaxName, TaxPerc, TaxAmount, Retention, IVASobreIEPS, RegionalTaxID, ShowTaxID) VALUES
    (1, 2, 'IVA 16%', 16, 0, 0, 0, 0, 0),
    (2, 2, 'IVA 0%', 0, 0, 0, 0, 0, 0),
    (3, 2, 'IVA Exento', 0, 0, 0, 0, 0, 0),
    (4, 2, 'IVA Retenido 4%', 4, 0, -1, 0, 0, 0),
    (5, 2, 'IVA Retenido 10.6667%', 10.6667, 0, -1, 0, 0, 0),
    (6, 1, 'ISR Retenido 10%', 10, 0, -1, 0, 0, 0),
    (7, 3, 'IEPS 8%', 8, 0, 0, -1, 0, 1),
    (8, 3, 'IEPS 26.5%', 26.5, 0, 0, -1, 0, 1),
    (9, 4, 'ISH 3%', 3, 0, 0, 0, 1, 0);

-- Tax types. 16 is IVA 16 % and the default; "IVA 0%" and "IVA 0" name the same rate because
-- both names are looked up; "IVA N/A" carries no tax at all.
INSERT INTO engTaxType (TaxTypeID, TaxTypeName, DefaultTax, ForeignerDefaultTax, ValidFrom) VALUES
    (1, 'IVA 0%', 0, -1, '2014-01-01 00:00:00'),
    (2, 'IVA 0', 0, 0, '2014-01-01 00:00:00'),
    (3, 'IVA Exento', 0, 0, '2014-01-01 00:00:00'),
    (4, 'IVA N/A', 0, 0, '2014-01-01 00:00:00'),
    (5, 'Honorarios', 0, 0, '2014-01-01 00:00:00'),
    (6, 'Flete', 0, 0, '2014-01-01 00:00:00'),
    (7, 'IEPS 8%', 0, 0, '2014-01-01 00:00:00'),
    (8, 'IEPS 26.5%', 0, 0, '2014-01-01 00:00:00'),
    (9, 'IVA 16% + ISH 3%', 0, 0, '2014-01-01 00:00:00'),
    (16, 'IVA 16%', -1, 0, '2014-01-01 00:00:00');

INSERT INTO engTaxTypeItem (TaxTypeID, TaxItemID, TaxPerc)
SELECT t.TaxTypeID, t.TaxItemID, i.TaxPerc
FROM (SELECT 1 AS TaxTypeID, 2 AS TaxItemID
      UNION ALL SELECT 2, 2
      UNION ALL SELECT 3, 3
      UNION ALL SELECT 5, 1 UNION ALL SELECT 5, 5 UNION ALL SELECT 5, 6
      UNION ALL SELECT 6, 1 UNION ALL SELECT 6, 4
      UNION ALL SELECT 7, 7 UNION ALL SELECT 7, 1
      UNION ALL SELECT 8, 8 UNION ALL SELECT 8, 1
      UNION ALL SELECT 9, 1 UNION ALL SELECT 9, 9
      UNION ALL SELECT 16, 1) AS t
INNER JOIN engTaxItem AS i ON i.TaxItemID = t.TaxItemID;

-- Payment terms; PaymentPeriodID 1 day, 2 week, 3 month, 4 three months, 5 six months, 6 year.
INSERT INTO engPaymentTerm (PaymentTermID, PaymentTermName, Sales, Buys, InterestPerc, ControlSaturday, ControlSunday, ControlHoliday, AdjustmentDirectionID) VALUES
    (1, 'Contado', -1, -1, 0, 0, 0, 0, 1),
    (2, 'Crédito 15 días', -1, -1, 0, 0, -1, -1, 1),
    (3, 'Crédito 30 días', -1, -1, 0, 0, -1, -1, 1),
    (4, 'Crédito 60 días', -1, -1, 0, 0, -1, -1, 1),
    (5, 'Tres pagos mensuales', -1, 0, 0, 0, -1, -1, 1);

INSERT INTO engPaymentTermDetail (PaymentTermID, PaymentUnit, PaymentPeriodID, PaymentPerc) VALUES
    (1, 0, 1, 100),
    (2, 15, 1, 100),
    (3, 30, 1, 100),
    (4, 60, 1, 100),
    (5, 1, 3, 33.3333),
    (5, 2, 3, 33.3333),
    (5, 3, 3, 33.3334);

-- Document types; Custom1 is the CFDi kind the stamping library knows them by
-- (1 ingreso, 2 egreso, 4 nómina, 5 pago; 0 none).
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1) VALUES
    ('DocumentType', 1, 'Cotización', 1, '0'),
    ('DocumentType', 2, 'Pedido', 2, '0'),
    ('DocumentType', 3, 'Entrega', 3, '0'),
    ('DocumentType', 5, 'Factura', 5, '1'),
    ('DocumentType', 6, 'Nota de crédito', 6, '2'),
    ('DocumentType', 7, 'Recibo de arrendamiento', 7, '1'),
    ('DocumentType', 8, 'Recibo de honorarios', 8, '1'),
    ('DocumentType', 9, 'Gasto', 9, '0'),
    ('DocumentType', 10, 'Documento de proveedor', 10, '0'),
    ('DocumentType', 11, 'Movimiento financiero', 11, '0'),
    ('DocumentType', 12, 'Nota de cargo', 12, '1'),
    ('DocumentType', 13, 'Devolución', 13, '2'),
    ('DocumentType', 17, 'Traspaso', 17, '0'),
    ('DocumentType', 18, 'Traspaso entre sucursales', 18, '0'),
    ('DocumentType', 19, 'Inventario físico', 19, '0'),
    ('DocumentType', 20, 'Ajuste de inventario', 20, '0'),
    ('DocumentType', 21, 'Pedido con entregas', 21, '0'),
    ('DocumentType', 22, 'Recepción', 22, '0'),
    ('DocumentType', 24, 'Salida de insumos', 24, '0'),
    ('DocumentType', 25, 'Entrada de producto terminado', 25, '0'),
    ('DocumentType', 26, 'Préstamo otorgado', 26, '0'),
    ('DocumentType', 27, 'Movimiento de caja', 27, '0'),
    ('DocumentType', 28, 'Movimiento bancario', 28, '0'),
    ('DocumentType', 29, 'Ingreso bancario', 29, '0'),
    ('DocumentType', 31, 'Cobro', 31, '5'),
    ('DocumentType', 32, 'Pago', 32, '0'),
    ('DocumentType', 33, 'Préstamo recibido', 33, '0'),
    ('DocumentType', 35, 'Egreso bancario', 35, '0'),
    ('DocumentType', 36, 'Oportunidad', 36, '0'),
    ('DocumentType', 39, 'Gasto por comprobar', 39, '0'),
    ('DocumentType', 40, 'Orden de compra', 40, '0'),
    ('DocumentType', 41, 'Pago de comisiones', 41, '0'),
    ('DocumentType', 42, 'Pago a empleado', 42, '0'),
    ('DocumentType', 43, 'Documento balanceado', 43, '0'),
    ('DocumentType', 46, 'Factura correctiva', 46, '1'),
    ('DocumentType', 47, 'Orden de producción', 47, '0'),
    ('DocumentType', 49, 'Documento agrupado', 49, '0'),
    ('DocumentType', 50, 'Solicitud de compra', 50, '0'),
    ('DocumentType', 51, 'Acreedor', 51, '0'),
    ('DocumentType', 52, 'Deudor', 52, '0'),
    ('DocumentType', 61, 'Documento de carga', 61, '0'),
    ('DocumentType', 63, 'Recibo de nómina', 63, '4'),
    ('DocumentType', 65, 'Comprobación de gastos', 65, '0'),
    ('DocumentType', 66, 'Dispersión de nómina', 66, '0'),
    ('DocumentType', 80, 'Cobro masivo', 80, '0'),
    ('DocumentType', 81, 'Pago masivo', 81, '0'),
    ('DocumentType', 102, 'Receta', 102, '0'),
    ('DocumentType', 200, 'Plantilla periódica', 200, '0');

INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES
    ('DocRecipient', 0, 'Empresa', 0),
    ('DocRecipient', 1, 'Cliente', 1),
    ('DocRecipient', 2, 'Proveedor', 2),
    ('DocRecipient', 3, 'Almacén', 3),
    ('DocRecipient', 4, 'Dos almacenes', 4),
    ('DocRecipient', 5, 'Cuenta', 5),
    ('DocRecipient', 6, 'Contacto', 6),
    ('DocRecipient', 7, 'Empleado', 7),
    ('DocRecipient', 8, 'Vehículo', 8),
    ('DocRecipient', 9, 'Acreedor', 9),
    ('DocRecipient', 10, 'Deudor', 10);

-- SAT c_FormaPago. ItemData is the number of the code, Custom1 the two-digit code.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1) VALUES
    ('Anexo20v33_FormaPago', 1, '01 - Efectivo', 1, '01'),
    ('Anexo20v33_FormaPago', 2, '02 - Cheque nominativo', 2, '02'),
    ('Anexo20v33_FormaPago', 3, '03 - Transferencia electrónica de fondos', 3, '03'),
    ('Anexo20v33_FormaPago', 4, '04 - Tarjeta de crédito', 4, '04'),
    ('Anexo20v33_FormaPago', 5, '05 - Monedero electrónico', 5, '05'),
    ('Anexo20v33_FormaPago', 6, '06 - Dinero electrónico', 6, '06'),
    ('Anexo20v33_FormaPago', 8, '08 - Vales de despensa', 8, '08'),
    ('Anexo20v33_FormaPago', 12, '12 - Dación en pago', 12, '12'),
    ('Anexo20v33_FormaPago', 13, '13 - Pago por subrogación', 13, '13'),
    ('Anexo20v33_FormaPago', 14, '14 - Pago por consignación', 14, '14'),
    ('Anexo20v33_FormaPago', 15, '15 - Condonación', 15, '15'),
    ('Anexo20v33_FormaPago', 17, '17 - Compensación', 17, '17'),
    ('Anexo20v33_FormaPago', 23, '23 - Novación', 23, '23'),
    ('Anexo20v33_FormaPago', 24, '24 - Confusión', 24, '24'),
    ('Anexo20v33_FormaPago', 25, '25 - Remisión de deuda', 25, '25'),
    ('Anexo20v33_FormaPago', 26, '26 - Prescripción o caducidad', 26, '26'),
    ('Anexo20v33_FormaPago', 27, '27 - A satisfacción del acreedor', 27, '27'),
    ('Anexo20v33_FormaPago', 28, '28 - Tarjeta de débito', 28, '28'),
    ('Anexo20v33_FormaPago', 29, '29 - Tarjeta de servicios', 29, '29'),
    ('Anexo20v33_FormaPago', 30, '30 - Aplicación de anticipos', 30, '30'),
    ('Anexo20v33_FormaPago', 99, '99 - Por definir', 99, '99');

-- Forms of payment of financial operations, keyed by the same SAT numbers. Entry 0 of
-- 'CFDPaymentmethod' stands for "not identified" and excludes the others.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1)
SELECT 'CFDPaymentmethod', ItemData, SUBSTR(ItemValue, 6), cboOrder, Custom1
FROM engRefCombo WHERE CboGroupName = 'Anexo20v33_FormaPago';
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1) VALUES
    ('CFDPaymentmethod', 0, 'No identificado', 100, '0');
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1)
SELECT 'FormOfPayment', ItemData, SUBSTR(ItemValue, 6), cboOrder, Custom1
FROM engRefCombo WHERE CboGroupName = 'Anexo20v33_FormaPago';

-- SAT c_MetodoPago.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1) VALUES
    ('Anexo20v33_MetodoDePago', 1, 'PUE - Pago en una sola exhibición', 1, 'PUE'),
    ('Anexo20v33_MetodoDePago', 2, 'PPD - Pago en parcialidades o diferido', 2, 'PPD');

-- SAT c_UsoCFDI; Custom2 tells who may use it: 'FM' natural and legal persons, 'F' natural only.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1, Custom2) VALUES
    ('Anexo20v33_UsoCFDI', 1, 'G01 - Adquisición de mercancias', 1, 'G01', 'FM'),
    ('Anexo20v33_UsoCFDI', 2, 'G02 - Devoluciones, descuentos o bonificaciones', 2, 'G02', 'FM'),
    ('Anexo20v33_UsoCFDI', 3, 'G03 - Gastos en general', 3, 'G03', 'FM'),
    ('Anexo20v33_UsoCFDI', 4, 'I01 - Construcciones', 4, 'I01', 'FM'),
    ('Anexo20v33_UsoCFDI', 5, 'I02 - Mobilario y equipo de oficina por inversiones', 5, 'I02', 'FM'),
    ('Anexo20v33_UsoCFDI', 6, 'I03 - Equipo de transporte', 6, 'I03', 'FM'),
    ('Anexo20v33_UsoCFDI', 7, 'I04 - Equipo de computo y accesorios', 7, 'I04', 'FM'),
    ('Anexo20v33_UsoCFDI', 8, 'I05 - Dados, troqueles, moldes, matrices y herramental', 8, 'I05', 'FM'),
    ('Anexo20v33_UsoCFDI', 9, 'I06 - Comunicaciones telefónicas', 9, 'I06', 'FM'),
    ('Anexo20v33_UsoCFDI', 10, 'I07 - Comunicaciones satelitales', 10, 'I07', 'FM'),
    ('Anexo20v33_UsoCFDI', 11, 'I08 - Otra maquinaria y equipo', 11, 'I08', 'FM'),
    ('Anexo20v33_UsoCFDI', 12, 'D01 - Honorarios médicos, dentales y gastos hospitalarios', 12, 'D01', 'F'),
    ('Anexo20v33_UsoCFDI', 13, 'D02 - Gastos médicos por incapacidad o discapacidad', 13, 'D02', 'F'),
    ('Anexo20v33_UsoCFDI', 14, 'D03 - Gastos funerales', 14, 'D03', 'F'),
    ('Anexo20v33_UsoCFDI', 15, 'D04 - Donativos', 15, 'D04', 'F'),
    ('Anexo20v33_UsoCFDI', 16, 'D05 - Intereses reales efectivamente pagados por créditos hipotecarios (casa habitación)', 16, 'D05', 'F'),
    ('Anexo20v33_UsoCFDI', 17, 'D06 - Aportaciones voluntarias al SAR', 17, 'D06', 'F'),
    ('Anexo20v33_UsoCFDI', 18, 'D07 - Primas por seguros de gastos médicos', 18, 'D07', 'F'),
    ('Anexo20v33_UsoCFDI', 19, 'D08 - Gastos de transportación escolar obligatoria', 19, 'D08', 'F'),
    ('Anexo20v33_UsoCFDI', 20, 'D09 - Depósitos en cuentas para el ahorro, primas que tengan como base planes de pensiones', 20, 'D09', 'F'),
    ('Anexo20v33_UsoCFDI', 21, 'D10 - Pagos por servicios educativos (colegiaturas)', 21, 'D10', 'F'),
    ('Anexo20v33_UsoCFDI', 22, 'P01 - Por definir', 22, 'P01', 'FM');

-- SAT c_Moneda (subset); Custom2 holds the decimals.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1, Custom2) VALUES
    ('Anexo20v33_Moneda', 1, 'MXN - Peso Mexicano', 1, 'MXN', '2'),
    ('Anexo20v33_Moneda', 2, 'USD - Dolar americano', 2, 'USD', '2'),
    ('Anexo20v33_Moneda', 3, 'EUR - Euro', 3, 'EUR', '2'),
    ('Anexo20v33_Moneda', 4, 'CAD - Dolar Canadiense', 4, 'CAD', '2'),
    ('Anexo20v33_Moneda', 5, 'GBP - Libra Esterlina', 5, 'GBP', '2'),
    ('Anexo20v33_Moneda', 6, 'JPY - Yen', 6, 'JPY', '0'),
    ('Anexo20v33_Moneda', 7, 'XXX - Los códigos asignados para las transacciones en que intervenga ninguna moneda', 7, 'XXX', '0');

-- SAT c_TipoDeComprobante.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1) VALUES
    ('Anexo20v33_TipoDeComprobante', 1, 'I - Ingreso', 1, 'I'),
    ('Anexo20v33_TipoDeComprobante', 2, 'E - Egreso', 2, 'E'),
    ('Anexo20v33_TipoDeComprobante', 3, 'T - Traslado', 3, 'T'),
    ('Anexo20v33_TipoDeComprobante', 4, 'N - Nómina', 4, 'N'),
    ('Anexo20v33_TipoDeComprobante', 5, 'P - Pago', 5, 'P');

-- SAT c_RegimenFiscal; Custom2: 'F' natural persons, 'M' legal persons, 'FM' both.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1, Custom2) VALUES
    ('Anexo20v33_RegimenFiscal', 601, '601 - General de Ley Personas Morales', 1, '601', 'M'),
    ('Anexo20v33_RegimenFiscal', 603, '603 - Personas Morales con Fines no Lucrativos', 2, '603', 'M'),
    ('Anexo20v33_RegimenFiscal', 605, '605 - Sueldos y Salarios e Ingresos Asimilados a Salarios', 3, '605', 'F'),
    ('Anexo20v33_RegimenFiscal', 606, '606 - Arrendamiento', 4, '606', 'F'),
    ('Anexo20v33_RegimenFiscal', 608, '608 - Demás ingresos', 5, '608', 'F'),
    ('Anexo20v33_RegimenFiscal', 610, '610 - Residentes en el Extranjero sin Establecimiento Permanente en México', 6, '610', 'FM'),
    ('Anexo20v33_RegimenFiscal', 611, '611 - Ingresos por Dividendos (socios y accionistas)', 7, '611', 'F'),
    ('Anexo20v33_RegimenFiscal', 612, '612 - Personas Físicas con Actividades Empresariales y Profesionales', 8, '612', 'F'),
    ('Anexo20v33_RegimenFiscal', 614, '614 - Ingresos por intereses', 9, '614', 'F'),
    ('Anexo20v33_RegimenFiscal', 616, '616 - Sin obligaciones fiscales', 10, '616', 'F'),
    ('Anexo20v33_RegimenFiscal', 620, '620 - Sociedades Cooperativas de Producción que optan por diferir sus ingresos', 11, '620', 'M'),
    ('Anexo20v33_RegimenFiscal', 621, '621 - Incorporación Fiscal', 12, '621', 'F'),
    ('Anexo20v33_RegimenFiscal', 622, '622 - Actividades Agrícolas, Ganaderas, Silvícolas y Pesqueras', 13, '622', 'FM'),
    ('Anexo20v33_RegimenFiscal', 623, '623 - Opcional para Grupos de Sociedades', 14, '623', 'M'),
    ('Anexo20v33_RegimenFiscal', 624, '624 - Coordinados', 15, '624', 'M'),
    ('Anexo20v33_RegimenFiscal', 628, '628 - Hidrocarburos', 16, '628', 'M'),
    ('Anexo20v33_RegimenFiscal', 629, '629 - De los Regímenes Fiscales Preferentes y de las Empresas Multinacionales', 17, '629', 'F'),
    ('Anexo20v33_RegimenFiscal', 630, '630 - Enajenación de acciones en bolsa de valores', 18, '630', 'F');

-- SAT c_TipoRelacion.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1) VALUES
    ('Anexo20v33_TipoRelacion', 1, '01 - Nota de crédito de los documentos relacionados', 1, '01'),
    ('Anexo20v33_TipoRelacion', 2, '02 - Nota de débito de los documentos relacionados', 2, '02'),
    ('Anexo20v33_TipoRelacion', 3, '03 - Devolución de mercancía sobre facturas o traslados previos', 3, '03'),
    ('Anexo20v33_TipoRelacion', 4, '04 - Sustitución de los CFDI previos', 4, '04'),
    ('Anexo20v33_TipoRelacion', 5, '05 - Traslados de mercancias facturados previamente', 5, '05'),
    ('Anexo20v33_TipoRelacion', 6, '06 - Factura generada por los traslados previos', 6, '06'),
    ('Anexo20v33_TipoRelacion', 7, '07 - CFDI por aplicación de anticipo', 7, '07');

-- SAT c_TipoCadenaPago.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1) VALUES
    ('Anexo20v33_TipoCadenaPago', 1, '01 - SPEI', 1, '01');

-- SAT c_Impuesto (Custom2: how it may appear), c_TipoFactor and c_TasaOCuota (subset of the
-- fixed rates; Custom1 the tax code, Custom2 transferred or withheld).
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1, Custom2) VALUES
    ('Anexo20v33_Impuesto', 1, '001 - ISR', 1, '001', 'Retención'),
    ('Anexo20v33_Impuesto', 2, '002 - IVA', 2, '002', 'Traslado y retención'),
    ('Anexo20v33_Impuesto', 3, '003 - IEPS', 3, '003', 'Traslado y retención'),
    ('Anexo20v33_TipoFactor', 1, 'Tasa', 1, 'Tasa', NULL),
    ('Anexo20v33_TipoFactor', 2, 'Cuota', 2, 'Cuota', NULL),
    ('Anexo20v33_TipoFactor', 3, 'Exento', 3, 'Exento', NULL),
    ('Anexo20v33_TasaOCuota', 1, '0.000000', 1, '002', 'Traslado'),
    ('Anexo20v33_TasaOCuota', 2, '0.160000', 2, '002', 'Traslado'),
    ('Anexo20v33_TasaOCuota', 3, '0.080000', 3, '002', 'Traslado'),
    ('Anexo20v33_TasaOCuota', 4, '0.040000', 4, '002', 'Retención'),
    ('Anexo20v33_TasaOCuota', 5, '0.106667', 5, '002', 'Retención'),
    ('Anexo20v33_TasaOCuota', 6, '0.100000', 6, '001', 'Retención'),
    ('Anexo20v33_TasaOCuota', 7, '0.060000', 7, '003', 'Traslado'),
    ('Anexo20v33_TasaOCuota', 8, '0.080000', 8, '003', 'Traslado'),
    ('Anexo20v33_TasaOCuota', 9, '0.265000', 9, '003', 'Traslado'),
    ('Anexo20v33_TasaOCuota', 10, '0.300000', 10, '003', 'Traslado'),
    ('Anexo20v33_TasaOCuota', 11, '0.530000', 11, '003', 'Traslado');

-- SAT c_ClaveUnidad (subset).
INSERT INTO engRefClaveUnidad (Clave, Nombre) VALUES
    ('H87', 'Pieza'),
    ('E48', 'Unidad de servicio'),
    ('ACT', 'Actividad'),
    ('C62', 'Uno'),
    ('EA', 'Elemento'),
    ('XUN', 'Unidad'),
    ('KGM', 'Kilogramo'),
    ('GRM', 'Gramo'),
    ('TNE', 'Tonelada métrica'),
    ('LTR', 'Litro'),
    ('MLT', 'Mililitro'),
    ('MTR', 'Metro'),
    ('CMT', 'Centímetro'),
    ('MTK', 'Metro cuadrado'),
    ('MTQ', 'Metro cúbico'),
    ('XBX', 'Caja'),
    ('XPK', 'Paquete'),
    ('XBG', 'Bolsa'),
    ('XSA', 'Saco'),
    ('XBJ', 'Cubeta'),
    ('KT', 'Kit'),
    ('SET', 'Conjunto'),
    ('PR', 'Par'),
    ('HUR', 'Hora'),
    ('DAY', 'Día'),
    ('MON', 'Mes'),
    ('A9', 'Tarifa');

-- SAT c_ClaveProdServ (subset).
INSERT INTO engRefClaveProdServ (Clave, Descripcion) VALUES
    ('01010101', 'No existe en el catálogo'),
    ('26121600', 'Cables eléctricos y accesorios'),
    ('27111602', 'Martillos'),
    ('27111701', 'Destornilladores'),
    ('30111601', 'Cemento'),
    ('31161500', 'Tornillos'),
    ('31211500', 'Pinturas y primers'),
    ('43211503', 'Computadores portátiles'),
    ('43231500', 'Software funcional específico de la empresa'),
    ('44121600', 'Suministros de escritorio'),
    ('50202306', 'Refrescos'),
    ('78101800', 'Transporte de carga por carretera'),
    ('80101500', 'Servicios de consultoría de negocios y administración corporativa'),
    ('80131500', 'Alquiler y arrendamiento de propiedades o edificaciones'),
    ('81112100', 'Servicios de internet'),
    ('84111506', 'Servicios de facturación');

-- SAT bank codes (c_Banco, subset).
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES
    ('CatalogoBancos', 2, 'BANAMEX', 1),
    ('CatalogoBancos', 6, 'BANCOMEXT', 2),
    ('CatalogoBancos', 9, 'BANOBRAS', 3),
    ('CatalogoBancos', 12, 'BBVA BANCOMER', 4),
    ('CatalogoBancos', 14, 'SANTANDER', 5),
    ('CatalogoBancos', 19, 'BANJERCITO', 6),
    ('CatalogoBancos', 21, 'HSBC', 7),
    ('CatalogoBancos', 30, 'BAJIO', 8),
    ('CatalogoBancos', 36, 'INBURSA', 9),
    ('CatalogoBancos', 42, 'MIFEL', 10),
    ('CatalogoBancos', 44, 'SCOTIABANK', 11),
    ('CatalogoBancos', 58, 'BANREGIO', 12),
    ('CatalogoBancos', 59, 'INVEX', 13),
    ('CatalogoBancos', 60, 'BANSI', 14),
    ('CatalogoBancos', 62, 'AFIRME', 15),
    ('CatalogoBancos', 72, 'BANORTE', 16),
    ('CatalogoBancos', 106, 'BANK OF AMERICA', 17),
    ('CatalogoBancos', 127, 'AZTECA', 18),
    ('CatalogoBancos', 137, 'BANCOPPEL', 19),
    ('CatalogoBancos', 646, 'STP', 20);

-- Cheque statuses: 101 issued, 201 received; 102, 105 and 203 close a cheque for editing.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES
    ('CheckStatus', 101, 'Emitido', 1),
    ('CheckStatus', 102, 'Cobrado', 2),
    ('CheckStatus', 103, 'Entregado', 3),
    ('CheckStatus', 104, 'Devuelto', 4),
    ('CheckStatus', 105, 'Cancelado', 5),
    ('CheckStatus', 201, 'Recibido', 6),
    ('CheckStatus', 202, 'Devuelto', 7),
    ('CheckStatus', 203, 'Depositado', 8);

-- Receipt types: 1 is a CFDi.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES
    ('TipoComprobante', 1, 'CFDi', 1),
    ('TipoComprobante', 2, 'Nota de venta', 2),
    ('TipoComprobante', 3, 'Recibo simple', 3),
    ('TipoComprobante', 4, 'Comprobante del extranjero', 4),
    ('TipoComprobante', 5, 'Sin comprobante', 5);

-- Payroll perceptions and deductions with their SAT codes.
INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1, Custom2) VALUES
    ('PayrollType', 1, 'Sueldos, Salarios Rayas y Jornales', 1, '001', 'Percepcion'),
    ('PayrollType', 2, 'Gratificación Anual (Aguinaldo)', 2, '002', 'Percepcion'),
    ('PayrollType', 3, 'Participación de los Trabajadores en las Utilidades PTU', 3, '003', 'Percepcion'),
    ('PayrollType', 4, 'Horas extra', 4, '019', 'Percepcion'),
    ('PayrollType', 5, 'Prima dominical', 5, '020', 'Percepcion'),
    ('PayrollType', 6, 'Prima vacacional', 6, '021', 'Percepcion'),
    ('PayrollType', 7, 'Comisiones', 7, '028', 'Percepcion'),
    ('PayrollType', 8, 'Vales de despensa', 8, '029', 'Percepcion'),
    ('PayrollType', 101, 'Seguridad social', 101, '001', 'Deduccion'),
    ('PayrollType', 102, 'ISR', 102, '002', 'Deduccion'),
    ('PayrollType', 103, 'Otros', 103, '004', 'Deduccion'),
    ('PayrollType', 104, 'Descuento por incapacidad', 104, '006', 'Deduccion'),
    ('PayrollType', 105, 'Pago por crédito de vivienda', 105, '010', 'Deduccion');
