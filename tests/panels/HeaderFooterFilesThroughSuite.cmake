# On a new demo database, invoice F 1 (document 6, module 21) through `suite exec`: a new header
# and footer template "Contado" and the demo's issued CFDi file attached, both stored by the save;
# then the file is opened and its description edited, the template removed, and the file removed
# with the next save.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
set(xml "${WORK}/demo-CFDi/XMLEmitidos/FD-A-101.xml")
suite_exec("attach" --module 21 --open 6 --input Contado --set "frmModuleFile.txtFile=${xml}"
           --press frmModuleFile.cmdOK ShowHeaderFooterTemplate InsertNewTemplate AddNewModuleFile Save)
suite_sql_expect("SELECT TemplateName FROM docDocumentHeaderFooterTemplate WHERE DeletedOn Is Null" "\nContado\n"
                 "the template Contado was not stored")
suite_sql_expect("SELECT ModuleID, ID, FileName FROM engModuleFile" "\n21\t6\tFD-A-101.xml\n"
                 "the CFDi file is not attached to invoice F 1")

suite_exec("files" --module 21 --open 6 --set "frmModuleFile.txtDescription=Factura timbrada"
           --press frmModuleFile.cmdOK OpenModuleFiles OpenFile EditModuleFile)
suite_expect("${out}" "\\[open\\] [^\n]*/XMLEmitidos/FD-A-101.xml\n" "the attached file was not opened")
suite_sql_expect("SELECT Description FROM engModuleFile WHERE ID = 6" "\nFactura timbrada\n"
                 "the edited description was not written at once")

suite_exec("remove" --module 21 --open 6 --answer yes --answer yes ShowHeaderFooterTemplate
           --set "ucHeaderFooterModel.cboTemplates=Contado" RemoveTemplate OpenModuleFiles
           DeleteModuleFile Save)
suite_sql_expect("SELECT COUNT(*) FROM docDocumentHeaderFooterTemplate WHERE DeletedOn Is Null" "\n0\n"
                 "the template was not removed")
suite_sql_expect("SELECT COUNT(*) FROM engModuleFile" "\n0\n" "the removed file was not deleted by the save")
