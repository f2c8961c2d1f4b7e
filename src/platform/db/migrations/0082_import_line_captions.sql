-- Captions of the Excel line import's staging columns, in Spanish and English, as the pairing
-- dialog lists them; columns without a row are listed by their own name.
INSERT INTO engRefMultilingual (ControlRef, Section, Language1, Language2) VALUES
    ('ProductID', 'ImportDocumentItem', 'Id producto', 'Product id'),
    ('ProductKey', 'ImportDocumentItem', 'Clave', 'Key'),
    ('Description', 'ImportDocumentItem', 'Descripción', 'Description'),
    ('Quantity', 'ImportDocumentItem', 'Cantidad', 'Quantity'),
    ('UnitPrice', 'ImportDocumentItem', 'Precio unitario', 'Unit price'),
    ('TaxTypeID', 'ImportDocumentItem', 'Tipo de impuesto', 'Tax type'),
    ('TaxPerc', 'ImportDocumentItem', 'Porcentaje de impuesto', 'Tax rate'),
    ('Total', 'ImportDocumentItem', 'Total', 'Total'),
    ('DiscountPerc', 'ImportDocumentItem', 'Descuento %', 'Discount %'),
    ('Comments', 'ImportDocumentItem', 'Comentarios', 'Comments'),
    ('Lot', 'ImportDocumentItem', 'Lote', 'Lot'),
    ('SerialNumber', 'ImportDocumentItem', 'Número de serie', 'Serial number'),
    ('Unit', 'ImportDocumentItem', 'Unidad', 'Unit');
