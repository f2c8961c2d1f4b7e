# Steps shared by the ctest scripts (cmake -P) that drive `suite` as a user would.
# The scripts are given SUITE (the program) and WORK (a scratch folder of the run's own, see
# SuiteRun.cmake).

# Runs the program with the arguments and fails the script on a non-zero exit. Sets `out` and
# `err` (what it printed) in the caller.
function(suite_run what)
  execute_process(COMMAND "${SUITE}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${what} printed:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc})")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# A new demo database in an emptied scratch folder; sets `db` in the caller. With ON_SERVER, a new
# database on the server DOCUMENTS_TEST_POSTGRESQL names (postgresql://ROLE@/DATABASE?host=FOLDER,
# as scripts/test-postgresql starts it), named after the scratch folder and made anew; without a
# server the script ends there, saying why (the test counts as skipped).
macro(suite_new_demo_database)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  if(ON_SERVER)
    suite_new_server_database()
    if(NOT db)
      message(STATUS "no PostgreSQL server named (DOCUMENTS_TEST_POSTGRESQL): skipped")
      return()
    endif()
    # The demo's CFDi files go beside the scratch folder's other files.
    execute_process(COMMAND "${SUITE}" --new-database "${db}" --demo WORKING_DIRECTORY "${WORK}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message(STATUS "new database printed:\n${out}${err}")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "new database failed (${rc})")
    endif()
  else()
    set(db "${WORK}/demo.db")
    suite_run("new database" --new-database "${db}" --demo)
  endif()
endmacro()

# Sets `db` in the caller to the address of an empty database on the test server, made anew (or
# to "" when no server is named). Its name comes from the scratch folder's.
function(suite_new_server_database)
  set(server "$ENV{DOCUMENTS_TEST_POSTGRESQL}")
  if(NOT server MATCHES "^postgresql://([^@/]*)@?([^/]*)/[^?]*(\\?.*)?$")
    set(db "" PARENT_SCOPE)
    return()
  endif()
  set(role "${CMAKE_MATCH_1}")
  set(query "${CMAKE_MATCH_3}")
  set(as_role "")
  if(role)
    set(as_role -U "${role}")
  endif()
  if(NOT server MATCHES "[?&]host=([^&]+)")
    message(FATAL_ERROR "the test server's address names no socket folder: ${server}")
  endif()
  set(host "${CMAKE_MATCH_1}")
  # Named after the road and its run (SuiteRun.cmake), within the server's 63 characters.
  set(name "${ROAD_DATABASE}")
  if(NOT name)
    get_filename_component(name "${WORK}" NAME)
  endif()
  string(TOLOWER "road_${name}" name)
  string(MAKE_C_IDENTIFIER "${name}" name)
  string(SUBSTRING "${name}" 0 63 name)
  find_program(dropdb_program dropdb HINTS "$ENV{PG_BINDIR}" REQUIRED)
  find_program(createdb_program createdb HINTS "$ENV{PG_BINDIR}" REQUIRED)
  execute_process(COMMAND "${dropdb_program}" --if-exists -h "${host}" ${as_role} "${name}" RESULT_VARIABLE dropped)
  execute_process(COMMAND "${createdb_program}" -h "${host}" ${as_role} "${name}" RESULT_VARIABLE made
                  ERROR_VARIABLE why)
  if(NOT dropped EQUAL 0 OR NOT made EQUAL 0)
    message(FATAL_ERROR "could not make the server database ${name}: ${why}")
  endif()
  if(role)
    set(role "${role}@")
  endif()
  set(db "postgresql://${role}/${name}${query}" PARENT_SCOPE)
endfunction()

# Fails the script with `why` unless `text` matches the regular expression.
function(suite_expect text pattern why)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${why}:\n${text}")
  endif()
endfunction()

# Runs `exec` on the database `db` as suite_run does, and fails the script when a command the line
# uses was refused by the window or is not built ("no disponible"). Sets `out` and `err`.
function(suite_exec what)
  suite_run("${what}" --database "${db}" exec ${ARGN})
  if("${out}${err}" MATCHES "no disponible|no está disponible")
    message(FATAL_ERROR "${what}: a command was not available")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Runs one statement on the database `db` and fails the script with `why` unless what it printed
# matches the regular expression. Sets `out`.
function(suite_sql_expect query pattern why)
  suite_run("sql" --database "${db}" sql "${query}")
  suite_expect("${out}" "${pattern}" "${why}")
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Sets `var` in the caller to the first column of the first row the query returns.
function(suite_sql_value var query)
  suite_run("sql" --database "${db}" sql "${query}")
  if(NOT out MATCHES "^[^\n]*\n([^\t\n]*)")
    message(FATAL_ERROR "no row for: ${query}\n${out}")
  endif()
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# The printed page a command opened (its "[open] FILE.htm" line in `output`) holds each text of
# ARGN; the page is removed afterwards. Fails the script with `why` otherwise.
function(suite_expect_printed_page output why)
  if(NOT output MATCHES "\\[open\\] ([^\n]+\\.htm)\n")
    message(FATAL_ERROR "${why}: no printed page was opened:\n${output}")
  endif()
  file(READ "${CMAKE_MATCH_1}" page)
  file(REMOVE "${CMAKE_MATCH_1}")
  foreach(text IN LISTS ARGN)
    if(NOT page MATCHES "${text}")
      message(FATAL_ERROR "${why}: the printed page lacks \"${text}\"")
    endif()
  endforeach()
endfunction()

# Runs the commands of ARGN (separated by --) while suite-test-provider serves on this machine
# (its SAT certificate of test made in WORK/sat), the database `db` set to stamp against it first;
# fails the script with `what` when a command fails. Sets `out` (what they printed, then the
# provider's "request: ..." lines).
function(suite_with_provider what)
  get_filename_component(bin "${SUITE}" DIRECTORY)
  execute_process(COMMAND "${bin}/suite-test-provider" "${WORK}/sat" --
                  "${SUITE}" --database "${db}" setting CFDI_PAC_URL {url} -- ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE err TIMEOUT 240)
  message(STATUS "${what} printed:\n${said}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc})")
  endif()
  set(out "${said}${err}" PARENT_SCOPE)
endfunction()

# A customer invoice typed by hand in module 21 of the demo, for CONSTRUCCIONES DEL NORTE (who buys
# on credit: PPD): 3 hammers MAR-16 at 185.00 and 2 buckets of paint PIN-19 at 1,450.00, plus 16%
# VAT, 4,007.80. Sets `var` in the caller to its DocumentID. With DISCOUNT pct the first line is
# typed with that discount.
function(suite_new_hand_invoice var)
  cmake_parse_arguments(PARSE_ARGV 1 hand "" "DISCOUNT" "")
  set(discount)
  if(DEFINED hand_DISCOUNT)
    set(discount --set "ucGeneral.jgdItems[1].DiscountPerc=${hand_DISCOUNT}")
  endif()
  suite_exec("invoice by hand" --module 21 --new --set "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE"
             --set "ucGeneral.jgdItems[new].ProductKey=MAR-16" --set "ucGeneral.jgdItems[1].Quantity=3" ${discount}
             --set "ucGeneral.jgdItems[new].ProductKey=PIN-19" --set "ucGeneral.jgdItems[2].Quantity=2" Save)
  suite_sql_value(id "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=21")
  set(${var} "${id}" PARENT_SCOPE)
endfunction()

# Runs a scripted user's steps that the program must refuse as a failure told (exit 1), as
# suite_exec runs them otherwise. Sets `out` and `err` in the caller.
function(suite_exec_refused what)
  execute_process(COMMAND "${SUITE}" --database "${db}" exec ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  message(STATUS "${what} printed:\n${out}${err}")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${what} did not end as a failure told (exit ${rc}, not 1)")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# After suite_new_demo_database: `admin` is set to the administrator's `db`; on a server the clerk
# works as a role of her own (NAME_ and a digest of the run's database, within the server's 63
# bytes), made with createuser and mapped with `user add`, and `db` becomes her address. Sets, on a
# server, `clerk`, `host`, `dbname`, `as_owner` (psql's -U of the administrator, or nothing) and
# `psql_program` for suite_psql_refused and the script's own psql.
macro(suite_clerk_login name)
  set(admin "${db}")
  if(ON_SERVER)
    if(NOT admin MATCHES "^postgresql://([^@/]*)@?/([^?]*)(\\?.*)$")
      message(FATAL_ERROR "unexpected server address: ${admin}")
    endif()
    set(owner "${CMAKE_MATCH_1}")
    set(dbname "${CMAKE_MATCH_2}")
    set(query "${CMAKE_MATCH_3}")
    string(REGEX MATCH "[?&]host=([^&]+)" ignored "${query}")
    set(host "${CMAKE_MATCH_1}")
    string(MD5 run "${dbname}")
    string(SUBSTRING "${run}" 0 12 run)
    set(clerk "${name}_${run}")
    set(as_owner "")
    if(owner)
      set(as_owner -U "${owner}")
    endif()
    find_program(createuser_program createuser HINTS "$ENV{PG_BINDIR}" REQUIRED)
    find_program(dropuser_program dropuser HINTS "$ENV{PG_BINDIR}" REQUIRED)
    find_program(psql_program psql HINTS "$ENV{PG_BINDIR}" REQUIRED)
    execute_process(COMMAND "${dropuser_program}" --if-exists -h "${host}" ${as_owner} "${clerk}")
    execute_process(COMMAND "${createuser_program}" -h "${host}" ${as_owner} "${clerk}" RESULT_VARIABLE made
                    ERROR_VARIABLE why)
    if(NOT made EQUAL 0)
      message(FATAL_ERROR "could not make the clerk's role ${clerk}: ${why}")
    endif()
    suite_run("user add" --database "${admin}" user add "${clerk}")
    set(db "postgresql://${clerk}@/${dbname}${query}")
  endif()
endmacro()

# suite_with_provider, the administrator's database (`admin`) being the one set to stamp against
# the provider; the commands themselves run as they are given.
function(suite_with_provider_as_admin what)
  set(db "${admin}")
  suite_with_provider("${what}" ${ARGN})
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Runs `sql` on `db` and checks that the database refused it (exit 1) with `told`, a regular
# expression (on a server a write outside the clerk's rights is refused before any rule).
function(suite_sql_refused statement told)
  execute_process(COMMAND "${SUITE}" --database "${db}" sql "${statement}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  message(STATUS "sql ${statement} printed:\n${out}${err}")
  if(NOT rc EQUAL 1 OR NOT err MATCHES "${told}")
    message(FATAL_ERROR "the clerk's ${statement} was not refused with \"${told}\" (exit ${rc}):\n${out}${err}")
  endif()
endfunction()

# Runs `statement` through psql with the clerk's login (suite_clerk_login) and checks that the
# server refused it with `told`, a regular expression.
function(suite_psql_refused statement told)
  execute_process(COMMAND "${psql_program}" -X -v ON_ERROR_STOP=1 -h "${host}" -U "${clerk}" -d "${dbname}"
                          -c "${statement}" RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE why)
  message(STATUS "psql ${statement} printed:\n${said}${why}")
  if(rc EQUAL 0 OR NOT why MATCHES "${told}")
    message(FATAL_ERROR "psql as the clerk was not refused with \"${told}\" (exit ${rc}): ${statement}\n${why}")
  endif()
endfunction()
