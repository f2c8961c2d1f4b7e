# On a new demo database a new record of the recipe module 1084 opens the recipe window: the user
# picks the demo contract (its customer, Construcciones del Norte, is the only dependency and comes
# preselected), types the number, patient and doctor, adds a compounded product whose ingredient
# is the paint of lot L-DEMO-1 (reception E 2), and saves. The recipe is stored with its recipe
# document in 1084 and its sale in the contract-sale module 1087, and the ingredient leaves the
# general store from that lot. The next recipe is offered the lot with the nine pails that remain,
# and ten are refused.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_expect("SELECT l.Lot, l.Quantity FROM docDocumentLot l INNER JOIN docDocument d ON d.DocumentID = l.DocumentID INNER JOIN orgProduct p ON p.ProductID = l.ProductID WHERE d.ModuleID = 31 AND d.FolioPrefix = 'E' AND d.Folio = '2' AND p.ProductKey = 'PIN-19'"
                 "\nL-DEMO-1\t10(\\.0)?\n$" "the demo's paint lot")

suite_exec("capture a recipe" --module 1084 --new
           --set "frmRecetas.cboContract=Contrato de suministro demo" --set frmRecetas.txtNoReceta=R-1
           --set "frmRecetas.txtPaciente=Ana Torres" --set "frmRecetas.cboMedico=Dr. Luis Campos"
           --press frmRecetas.cmdAdd
           --set "frmRecetaProductos.cboElaboradoPor=Juan Pérez López"
           --set "frmRecetaProductos.cboFormaFarmaceutica=Solución"
           --set "frmRecetaProductos.cboEnvase=Frasco 120 ml"
           --set frmRecetaProductos.cboViaAdministracion=Oral
           --press frmRecetaProductos.cmdAdd
           --set "frmRecetaInsumos.cboInsumo=Pintura vinílica blanca 19 L" --set frmRecetaInsumos.txtQuantity=1
           --press frmRecetaInsumos.cmdOK
           --press frmRecetaProductos.cmdOk
           --press frmRecetas.cmdOk)
suite_expect("${out}" "Receta: Receta creada con éxito" "the recipe was not reported as created")
suite_expect("${out}" "\\[frmRecetaInsumos\\] closed: pressed cmdOK" "the ingredient dialog did not close with OK")
suite_expect("${out}" "\\[frmRecetaProductos\\] closed: pressed cmdOk" "the product dialog did not close with OK")
suite_expect("${out}" "\\[frmRecetas\\] closed: pressed cmdOk" "the recipe window did not close with OK")
if("${out}${err}" MATCHES "todavía no está disponible")
  message(FATAL_ERROR "the recipe window is still missing:\n${out}${err}")
endif()

suite_sql_expect("SELECT r.RecetaNo, d.ModuleID, v.ModuleID FROM pxqReceta r INNER JOIN docDocument d ON d.DocumentID = r.RecetaDocumentID INNER JOIN docDocument v ON v.DocumentID = r.VentaDocumentID"
                 "\nR-1\t1084\t1087\n$" "the recipe with its recipe document and its sale")
suite_sql_expect("SELECT b.OfficialName, d.Custom2, d.Custom3 FROM pxqReceta r INNER JOIN docDocument d ON d.DocumentID = r.RecetaDocumentID INNER JOIN orgBusinessEntity b ON b.BusinessEntityID = d.BusinessEntityID"
                 "\nCONSTRUCCIONES DEL NORTE\tAna Torres\tDr\\. Luis Campos\n$" "the recipe document's party, patient and doctor")
suite_sql_expect("SELECT i.Lot, i.Quantity FROM docDocumentItem i INNER JOIN pxqReceta r ON r.RecetaDocumentID = i.DocumentID"
                 "\nL-DEMO-1\t1(\\.0)?\n$" "the ingredient from the demo's lot")
suite_sql_expect("SELECT Lot, Quantity FROM vwQTVProductLotTotal WHERE Lot = 'L-DEMO-1'"
                 "\nL-DEMO-1\t9(\\.0)?\n$" "the lot after the recipe")

suite_exec("the lot offered to the next recipe" --module 1084 --new
           --set "frmRecetas.cboContract=Contrato de suministro demo"
           --press frmRecetas.cmdAdd
           --press frmRecetaProductos.cmdAdd
           --set "frmRecetaInsumos.cboInsumo=Pintura vinílica blanca 19 L" --print frmRecetaInsumos.cboLote
           --set frmRecetaInsumos.txtQuantity=10 --press frmRecetaInsumos.cmdOK
           --press frmRecetaInsumos.cmdCancel)
suite_expect("${out}" "frmRecetaInsumos\\.cboLote=L-DEMO-1 - Caducidad: [^\n]* \\(9 CUB\\)"
             "the lot is not offered with what remains of it")
suite_expect("${out}" "Insumos: La cantidad es mayor que la existencia del lote L-DEMO-1 \\(9 CUB\\)"
             "ten pails were not refused")
