# Writes a C++ source holding the given files as byte arrays, so that the program carries its
# SQL scripts and needs no files at run time. Called as a script:
#   cmake -DOUTPUT=<file.cpp> -DFILES=<a|b|...> -P EmbedFiles.cmake
# Each file becomes an entry { "<file name>", bytes, size } of platform::db::detail::kEmbeddedFiles.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" FILES "${FILES}")
set(body "")
set(table "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Break the array into lines of 24 bytes (CMake's regular expressions have no {n}).
  string(REPEAT "0x[0-9a-f][0-9a-f]," 24 line_pattern)
  string(REGEX REPLACE "(${line_pattern})" "\\1\n    " bytes "${bytes}")
  string(APPEND body "static const unsigned char file${index}[] = {\n    ${bytes}0x00};\n\n")
  string(APPEND table "    {\"${name}\", file${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(content "// Generated from the SQL scripts of platform/db; do not edit.\n")
string(APPEND content "#include \"platform/db/EmbeddedFiles.h\"\n\nnamespace platform::db::detail {\nnamespace {\n\n")
string(APPEND content "${body}}  // namespace\n\n")
string(APPEND content "const EmbeddedFile kEmbeddedFiles[] = {\n${table}};\n")
string(APPEND content "const std::size_t kEmbeddedFileCount = ${index};\n\n}  // namespace platform::db::detail\n")

# Rewrite only when the text changed, so an unchanged script set rebuilds nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
