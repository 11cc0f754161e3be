# Writes a C++ source holding the bytes of res/Menus.txt, so that every program linking the window system
# carries its menus. Bytes are copied as they are (hex), so no character of the text needs escaping here.
# Usage: cmake -DINPUT=<Menus.txt> -DOUTPUT=<MenuData.cpp> -P EmbedMenus.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from res/Menus.txt by platform/ui/EmbedMenus.cmake; do not edit.\n"
  "#include <cstddef>\n\n"
  "namespace ui::detail {\n"
  "extern const unsigned char kMenuResourceText[] = {\n${bytes}0x00};\n"
  "extern const std::size_t kMenuResourceTextSize = ${size};\n"
  "}  // namespace ui::detail\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
file(REMOVE "${OUTPUT}.tmp")
