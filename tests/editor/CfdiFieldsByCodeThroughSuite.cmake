# On a new demo database, new invoices for María José de la Garza Ruiz (who takes PUE, 04 and G01)
# whose CFDi fields a clerk types through `suite exec`: the use G03 and the method PPD, typed by their
# codes and then as their whole entries, are stored as G03 and PPD in the invoice and in its CFDi
# row alike; a text that names no entry is refused naming its field, and nothing is written.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
set(customer "--set;ucGeneral.cboBusinessEntity=María José de la Garza Ruiz")
set(line "--set;ucGeneral.jgdItems[new].ProductKey=MAR-16;--set;ucGeneral.jgdItems[1].Quantity=2")
set(stored "SELECT d.ReceptorUsoCFDI || '/' || c.ReceptorUsoCFDI || '/' || c.MetodoPago FROM docDocument d INNER JOIN
    docDocumentCFD c ON c.DocumentID = d.DocumentID WHERE d.DocumentID = (SELECT MAX(DocumentID) FROM docDocument)")
string(REPLACE "\n" " " stored "${stored}")

# The entries as the SAT catalogues of the demo write them.
suite_sql_value(use_entry "SELECT Value FROM vwcboAnexo20v33_UsoCFDI WHERE Clave = 'G03'")
suite_sql_value(method_entry "SELECT Value FROM vwcboAnexo20v33_MetodoDePago WHERE Clave = 'PPD'")
foreach(typed "G03|PPD" "${use_entry}|${method_entry}")
  string(REPLACE "|" ";" typed "${typed}")
  list(GET typed 0 use)
  list(GET typed 1 method)
  suite_exec("use ${use}, method ${method}" --module 21 --new ${customer} ${line}
             --set "ucGeneral.cboUsoCFDIReceptor=${use}" --set "ucGeneral.cboPaymentCondition=${method}" Save)
  suite_sql_expect("${stored}" "\nG03/G03/PPD\n" "use ${use} and method ${method} were not stored as typed")
endforeach()

set(written "SELECT (SELECT COUNT(*) FROM docDocument) || '/' || (SELECT COUNT(*) FROM docDocumentCFD)")
suite_sql_value(before "${written}")
foreach(field "cboUsoCFDIReceptor|Uso CFDi Receptor" "cboPaymentCondition|Método Pago" "cboFormaDePago|Forma de pago")
  string(REPLACE "|" ";" field "${field}")
  list(GET field 0 control)
  list(GET field 1 caption)
  suite_exec_refused("${control} ZZZ" --module 21 --new ${customer} ${line} --set "ucGeneral.${control}=ZZZ" Save)
  suite_expect("${out}" "${caption}: 'ZZZ' no está en la lista" "${control}: the refusal did not name the field")
  suite_sql_expect("${written}" "\n${before}\n$" "${control}: something was written")
endforeach()
