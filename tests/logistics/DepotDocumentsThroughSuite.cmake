# On a new demo database, the documents that name their depots in the header (a transfer, an
# inventory count, an entrance of finished goods) typed and saved again through `suite`:
# - the count of 12 hammers (MAR-16, 15 in the general store) typed as a clerk types it: the
#   worked-out "Cantidad" takes no typing, the counted figure goes into "Cant. Presente"; -3 is
#   booked, 12 are left, and the count takes the next folio of its series;
# - the demo's transfer T 1, the saved count and a saved entrance reopened, given a new title and
#   saved: each save succeeds and leaves the lines and the stock movements as they were.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

set(hammers_in_store "SELECT SUM(Quantity) FROM orgProductKardex WHERE DepotID=1 AND Cancelled=0 AND ProductID=(SELECT ProductID FROM orgProduct WHERE ProductKey='MAR-16')")

# Sets `lines` and `kardex` in the caller to what the document stores.
function(stored_rows id)
  suite_run("lines of ${id}" --database "${db}" sql
            "SELECT DocumentItemID, LineNumber, ProductID, Quantity, QuantityInventory, UnitPrice, Total, DepotID FROM docDocumentItem WHERE DocumentID=${id} AND DeletedOn Is Null ORDER BY DocumentItemID")
  set(lines "${out}" PARENT_SCOPE)
  suite_run("stock movements of ${id}" --database "${db}" sql
            "SELECT DocumentItemID, ProductID, DepotID, Quantity, UnitCost, DateTransaction, Cancelled FROM orgProductKardex WHERE DocumentID=${id} ORDER BY DocumentItemID, DepotID, Quantity")
  set(kardex "${out}" PARENT_SCOPE)
endfunction()

# The document reopened in its module, a new title typed and saved: it saves, the title is
# stored, its lines and stock movements are unchanged.
function(saved_again what module id title)
  stored_rows(${id})
  set(lines_before "${lines}")
  set(kardex_before "${kardex}")
  if(NOT kardex_before MATCHES "\n[0-9]")
    message(FATAL_ERROR "${what} moves no stock to compare:\n${kardex_before}")
  endif()
  suite_exec("${what} saved again" --module ${module} --open ${id} --set "ucGeneral.txtTitle=${title}" Save)
  suite_sql_expect("SELECT Title FROM docDocument WHERE DocumentID=${id}" "\n${title}\n$" "${what}: the new title")
  stored_rows(${id})
  if(NOT lines STREQUAL lines_before)
    message(FATAL_ERROR "${what}: the lines changed:\n${lines_before}\n---\n${lines}")
  endif()
  if(NOT kardex STREQUAL kardex_before)
    message(FATAL_ERROR "${what}: the stock movements changed:\n${kardex_before}\n---\n${kardex}")
  endif()
endfunction()

suite_new_demo_database()
suite_sql_expect("${hammers_in_store}" "\n15\n$" "the hammers in the store before the count")

# 1. The count's "Cantidad" takes no typing: the script is refused and nothing is saved.
execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 42 --new
                        --set "ucGeneral.cboDepotFrom=Almacén general" --set "ucGeneral.jgdItems[new].ProductKey=MAR-16"
                        --set "ucGeneral.jgdItems[1].Quantity=12" Save RESULT_VARIABLE rc OUTPUT_VARIABLE out
                        ERROR_VARIABLE err)
message(STATUS "count typed in Cantidad printed (${rc}):\n${out}${err}")
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "the count's Cantidad took typing (exit ${rc})")
endif()
suite_expect("${out}${err}" "Celda que no se puede modificar: ucGeneral\\.jgdItems\\[1\\]\\.Quantity"
             "the refused cell named")
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE ModuleID=42" "\n0\n$" "no count saved by the refused run")

# 2. Counted in "Cant. Presente": -3 booked, 12 left, the count numbered IF 1.
suite_exec("count of 12 hammers" --module 42 --new --set "ucGeneral.cboDepotFrom=Almacén general"
           --set "ucGeneral.jgdItems[new].ProductKey=MAR-16" --set "ucGeneral.jgdItems[1].QuantityInventory=12" Save)
suite_sql_value(count "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=42")
suite_sql_expect("SELECT FolioPrefix, Folio FROM docDocument WHERE DocumentID=${count}" "\nIF\t1\n$" "the count's folio")
suite_sql_expect("SELECT Quantity, QuantityInventory FROM docDocumentItem WHERE DocumentID=${count}" "\n-3\t12\n$"
                 "the counted line")
suite_sql_expect("SELECT SUM(Quantity) FROM orgProductKardex WHERE DocumentID=${count}" "\n-3\n$" "the count's difference")
suite_sql_expect("${hammers_in_store}" "\n12\n$" "the hammers left after the count")

# 3. The transfer T 1, the count and an entrance, each saved again under a new title.
suite_sql_value(transfer "SELECT DocumentID FROM docDocument WHERE ModuleID=40 AND FolioPrefix='T' AND Folio='1'")
saved_again("transfer T 1" 40 ${transfer} "Surtido B")
saved_again("count IF 1" 42 ${count} "Conteo de martillos")
suite_sql_expect("${hammers_in_store}" "\n12\n$" "the hammers left after the count saved again")

suite_exec("entrance of 4 hammers" --module 43 --new --set "ucGeneral.cboDepotFrom=Almacén general"
           --set "ucGeneral.jgdItems[new].ProductKey=MAR-16" --set "ucGeneral.jgdItems[1].Quantity=4" Save)
suite_sql_value(entrance "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=43")
saved_again("entrance" 43 ${entrance} "Entrada de martillos")
suite_sql_expect("${hammers_in_store}" "\n16\n$" "the hammers after the entrance")

# 4. A count of the branch (5 hammers there) books its difference in the branch, whatever depot
#    the document's own header shows: 4 counted, -1 there, the general store untouched.
set(hammers_in_branch "SELECT SUM(Quantity) FROM orgProductKardex WHERE DepotID=2 AND Cancelled=0 AND ProductID=(SELECT ProductID FROM orgProduct WHERE ProductKey='MAR-16')")
suite_sql_expect("${hammers_in_branch}" "\n5\n$" "the hammers in the branch before its count")
suite_exec("count of the branch" --module 42 --new --set "ucGeneral.cboDepotFrom=Sucursal Centro"
           --set "ucGeneral.jgdItems[new].ProductKey=MAR-16" --set "ucGeneral.jgdItems[1].QuantityInventory=4" Save)
suite_sql_expect("SELECT DepotID, Quantity FROM orgProductKardex WHERE DocumentID=(SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=42)"
                 "\n2\t-1\n$" "the branch count's difference, in the branch")
suite_sql_expect("${hammers_in_branch}" "\n4\n$" "the hammers left in the branch")
suite_sql_expect("${hammers_in_store}" "\n16\n$" "the general store after the branch count")
