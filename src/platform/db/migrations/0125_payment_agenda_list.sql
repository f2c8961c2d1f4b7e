-- The instalments of the documents' payment agendas as a host module: its list shows the live
-- docDocumentPaymentAgenda rows of the company's live documents and its selection holds
-- DocumentPaymentAgendaID values, the ones the cash-flow split ("UpdateCashFlow") works on.
INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase)
SELECT 61, 'Agenda de pagos', 'Document', 0
WHERE NOT EXISTS (SELECT 1 FROM engModule WHERE ModuleID = 61);
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value)
SELECT 61, 'Parámetro', 'TableName', 0, -1, 'Tabla', 'docDocumentPaymentAgenda'
WHERE NOT EXISTS (SELECT 1 FROM engModuleParameter WHERE ModuleID = 61 AND ParameterKey = 'TableName');
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, UserEditable, Hide, ParameterCaption, Value)
SELECT 61, 'Parámetro', 'PrimaryKey', 0, -1, 'Llave primaria', 'DocumentPaymentAgendaID'
WHERE NOT EXISTS (SELECT 1 FROM engModuleParameter WHERE ModuleID = 61 AND ParameterKey = 'PrimaryKey');
