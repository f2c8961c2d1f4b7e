# On a new demo database, new invoices whose save a check refuses, each through `suite exec` as a
# clerk types it: the refusal is told, `exec` ends with 1 (a failure the user was told) and
# nothing is written, not even when the closing question is answered.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
set(written "SELECT (SELECT COUNT(*) FROM docDocument) || '/' || (SELECT COUNT(*) FROM docDocumentItem) || '/' || (SELECT COUNT(*) FROM docDocumentExt)")
suite_sql_value(before "${written}")

# Each case: a name, the message told (a regular expression) and the clerk's steps, "|" between them.
set(cases
    "no customer" "Validación: Tiene que escoger un cliente en la lista" "--set|ucGeneral.txtTitle=Sin cliente|Save"
    "the folio of invoice F 1" "Validación: Este número de folio ya ha sido asignado\\."
    "--set|ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE|--set|ucGeneral.txtFolio=1|--set|ucGeneral.jgdItems[new].ProductKey=MAR-16|--set|ucGeneral.jgdItems[1].Quantity=2|Save"
    "a line of quantity 0" "La línea 1 \\(Martillo de uña 16 oz\\) tiene cantidad 0\\. La cantidad debe ser mayor que cero\\."
    "--set|ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE|--set|ucGeneral.jgdItems[new].ProductKey=MAR-16|--set|ucGeneral.jgdItems[1].Quantity=0|Save"
    "the customer's reference left empty" "Validación[^\n]*\n?[^\n]*El campo 'Referencia del cliente' es obligatorio\\."
    "--set|ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE|--set|ucGeneral.jgdItems[new].ProductKey=MAR-16|--set|ucGeneral.jgdItems[1].Quantity=2|OpenExtraFields|Save")
while(cases)
  list(POP_FRONT cases what said steps)
  string(REPLACE "|" ";" steps "${steps}")
  # The closing question ("¿Desea guardar los cambios?") answered yes: the save is refused again.
  suite_exec_refused("${what}" --module 21 --new --answer yes ${steps})
  suite_expect("${out}" "${said}" "${what}: the refusal was not told")
  suite_sql_expect("${written}" "\n${before}\n$" "${what}: something was written")
endwhile()
