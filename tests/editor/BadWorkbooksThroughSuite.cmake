# Workbooks with one bad cell, through the program, for the two imports a user runs from it: the
# lines of quote C 1 (document 3 of the demo quotes, module 20) from its ribbon, and the opening
# balances of the company through clsMain's host tool. The workbooks are written here part by part
# (as a spreadsheet program saves them) and zipped with cmake: a cell holding an error value, a
# formula saved without its result, a word in a number column and 1e300. Each import is refused
# whole, the message names the cell, nothing is added, and `exec` ends with 1.
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

# Writes WORK/NAME.xlsx with the sheets given as name;xml pairs (the xml of each sheet's rows).
function(write_workbook name)
  set(root "${WORK}/${name}-parts")
  file(REMOVE_RECURSE "${root}")
  set(ns "http://schemas.openxmlformats.org/spreadsheetml/2006/main")
  set(rel "http://schemas.openxmlformats.org/officeDocument/2006/relationships")
  set(types "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>")
  set(sheets "")
  set(rels "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">")
  set(n 0)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args sheet rows)
    math(EXPR n "${n} + 1")
    string(APPEND types "<Override PartName=\"/xl/worksheets/sheet${n}.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
    string(APPEND sheets "<sheet name=\"${sheet}\" sheetId=\"${n}\" r:id=\"rId${n}\"/>")
    string(APPEND rels "<Relationship Id=\"rId${n}\" Type=\"${rel}/worksheet\" Target=\"worksheets/sheet${n}.xml\"/>")
    file(WRITE "${root}/xl/worksheets/sheet${n}.xml"
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"${ns}\"><sheetData>${rows}</sheetData></worksheet>")
  endwhile()
  file(WRITE "${root}/[Content_Types].xml" "${types}</Types>")
  file(WRITE "${root}/_rels/.rels" "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"${rel}/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")
  file(WRITE "${root}/xl/workbook.xml" "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"${ns}\" xmlns:r=\"${rel}\"><sheets>${sheets}</sheets></workbook>")
  file(WRITE "${root}/xl/_rels/workbook.xml.rels" "${rels}</Relationships>")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${WORK}/${name}.xlsx" --format=zip "[Content_Types].xml" _rels xl
                  WORKING_DIRECTORY "${root}" RESULT_VARIABLE zipped)
  if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "could not zip ${name}.xlsx")
  endif()
endfunction()

# A text cell.
function(text_cell var ref value)
  set(${var} "<c r=\"${ref}\" t=\"inlineStr\"><is><t>${value}</t></is></c>" PARENT_SCOPE)
endfunction()

# Runs `exec` and expects it to end with 1 and to have said `said`; sets `out`.
function(suite_exec_refused what said)
  execute_process(COMMAND "${SUITE}" --database "${db}" exec ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  message(STATUS "${what} printed:\n${out}${err}")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${what}: exit ${rc}, 1 (a failure the user was told) was expected")
  endif()
  string(FIND "${out}${err}" "${said}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${said}\" was not said")
  endif()
endfunction()

# The bad cells: the cell's xml without its reference, and the end of the message naming it.
set(cases
    "error value" "t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>" "tiene el error #DIV/0!."
    "formula without its result" "><f>2*2</f></c>" "tiene una fórmula sin resultado guardado"
    "word in a number column" "t=\"inlineStr\"><is><t>abc</t></is></c>" "tiene \"abc\", que no es un número."
    "number out of range" "><v>1e300</v></c>" "tiene 1e+300, un número fuera de rango.")

suite_sql_value(lines_before "SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID=3 AND DeletedOn Is Null")
suite_sql_value(documents_before "SELECT COUNT(*) FROM docDocument")
suite_sql_value(operations_before "SELECT COUNT(*) FROM docFinancialOperation")
suite_sql_value(stock_before "SELECT SUM(Quantity) FROM orgProductKardex")

set(i 0)
while(cases)
  list(POP_FRONT cases what cell said)
  math(EXPR i "${i} + 1")

  # The lines: a good first row, then the bad cell as the second row's quantity.
  text_cell(a1 A1 "Clave")
  text_cell(b1 B1 "Cantidad")
  text_cell(c1 C1 "Precio unitario")
  text_cell(a2 A2 "CAB-12")
  text_cell(a3 A3 "CEM-50")
  write_workbook(lineas${i} Hoja1
    "<row r=\"1\">${a1}${b1}${c1}</row><row r=\"2\">${a2}<c r=\"B2\"><v>5</v></c><c r=\"C2\"><v>14</v></c></row><row r=\"3\">${a3}<c r=\"B3\" ${cell}<c r=\"C3\"><v>200</v></c></row>")
  suite_exec_refused("lines, ${what}" "Importar archivo Excel: La celda B3 de la hoja \"Hoja1\" ${said}"
                     --module 20 --open 3 --file "${WORK}/lineas${i}.xlsx" --press frmImportExcelFIle.cmdImport
                     ImportExcelFile Save)
  suite_sql_expect("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID=3 AND DeletedOn Is Null"
                   "\n${lines_before}\n$" "lines, ${what}: the quote should keep its ${lines_before} lines")

  # The opening balances: a good customer, then the bad cell as the second customer's balance;
  # a good count in the stock sheet.
  text_cell(a1 A1 "RFC")
  text_cell(a2 A2 "GARM850101AB2")
  text_cell(b2 B2 "Cliente")
  text_cell(f2 F2 "2099-12-31")
  text_cell(a3 A3 "ATM950301PQ5")
  text_cell(b3 B3 "Otro")
  text_cell(f3 F3 "2099-12-31")
  text_cell(ia2 A2 "Almacén general")
  text_cell(if2 F2 "2099-12-31")
  write_workbook(saldos${i}
    Clientes "<row r=\"1\">${a1}</row><row r=\"2\">${a2}${b2}<c r=\"C2\"><v>500</v></c><c r=\"D2\"><v>0</v></c>${f2}</row><row r=\"3\">${a3}${b3}<c r=\"C3\" ${cell}<c r=\"D3\"><v>0</v></c>${f3}</row>"
    Inventarios "<row r=\"1\">${a1}</row><row r=\"2\">${ia2}<c r=\"B2\"><v>6</v></c><c r=\"D2\"><v>25</v></c><c r=\"E2\"><v>190</v></c>${if2}</row>")
  suite_exec_refused("opening balances, ${what}" "ImportarSaldosIniciales: La celda C3 de la hoja \"Clientes\" ${said}"
                     --module 21 --file "${WORK}/saldos${i}.xlsx" --host ImportarSaldosIniciales)
  suite_sql_expect("SELECT COUNT(*) FROM docDocument" "\n${documents_before}\n$"
                   "opening balances, ${what}: no document should have been made")
  suite_sql_expect("SELECT COUNT(*) FROM docFinancialOperation" "\n${operations_before}\n$"
                   "opening balances, ${what}: no operation should have been made")
  suite_sql_expect("SELECT SUM(Quantity) FROM orgProductKardex" "\n${stock_before}\n$"
                   "opening balances, ${what}: the stock should be as it was")
endwhile()

# A count of 1e300 at 1e300 in the stock sheet: refused before it becomes a count document.
text_cell(a1 A1 "Almacén")
text_cell(a2 A2 "Almacén general")
text_cell(f2 F2 "2099-12-31")
write_workbook(conteo Inventarios
  "<row r=\"1\">${a1}</row><row r=\"2\">${a2}<c r=\"B2\"><v>6</v></c><c r=\"D2\"><v>1e300</v></c><c r=\"E2\"><v>1e300</v></c>${f2}</row>")
suite_exec_refused("count of 1e300" "ImportarSaldosIniciales: La celda D2 de la hoja \"Inventarios\" tiene 1e+300, un número fuera de rango."
                   --module 21 --file "${WORK}/conteo.xlsx" --host ImportarSaldosIniciales)
suite_sql_expect("SELECT COUNT(*) FROM docDocument" "\n${documents_before}\n$" "the count of 1e300 should make no document")
