# Steps shared by the ctest scripts (cmake -P) that drive `suite` as a user would.
# The scripts are given SUITE (the program) and WORK (a scratch folder).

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

# A new demo database in an emptied scratch folder; sets `db` in the caller.
macro(suite_new_demo_database)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  set(db "${WORK}/demo.db")
  suite_run("new database" --new-database "${db}" --demo)
endmacro()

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
