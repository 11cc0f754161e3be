# Writes a C++ source holding the bytes of the string-table text, so that every program linking core carries the
# table. Bytes are copied as they are (hex), so no character of the text needs escaping here.
# Usage: cmake -DINPUT=<StringTable.txt> -DOUTPUT=<StringTableData.cpp> -P EmbedStringTable.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from res/StringTable.txt by core/EmbedStringTable.cmake; do not edit.\n"
  "#include <cstddef>\n\n"
  "namespace core::detail {\n"
  "extern const unsigned char kStringTableText[] = {\n${bytes}0x00};\n"
  "extern const std::size_t kStringTableTextSize = ${size};\n"
  "}  // namespace core::detail\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
file(REMOVE "${OUTPUT}.tmp")
