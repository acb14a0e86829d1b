# Writes the built-in icons into C++: OUT_INC (the members of goxGeneratedIconData, included in
# its class body) and OUT_CPP (their bytes and the table in order). Run as
#   cmake -DICON_DIR=... -DICONS=a.gif,b.png -DOUT_INC=... -DOUT_CPP=... -P EmbedIcons.cmake
# The members are named by each file's stem: StemIconData (the bytes) and StemDataVector (a copy
# made when the plug-in is loaded).
set(inc "// Generated from ${ICON_DIR} by cmake/EmbedIcons.cmake; do not edit.\n")
set(cpp "// Generated from ${ICON_DIR} by cmake/EmbedIcons.cmake; do not edit.\n#include \"goxGeneratedIconData.h\"\n\n")
set(table "")
string(REPLACE "," ";" ICONS "${ICONS}")
foreach(icon IN LISTS ICONS)
  get_filename_component(stem "${icon}" NAME_WE)
  file(READ "${ICON_DIR}/${icon}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND inc "static const unsigned char ${stem}IconData[${size}];\nstatic const std::vector<unsigned char> ${stem}DataVector;\n")
  string(APPEND cpp "const unsigned char goxGeneratedIconData::${stem}IconData[${size}] = {\n    ${bytes}\n};\n")
  string(APPEND cpp "const std::vector<unsigned char> goxGeneratedIconData::${stem}DataVector(std::begin(${stem}IconData), std::end(${stem}IconData));\n\n")
  string(APPEND table "    {L\"${icon}\", &goxGeneratedIconData::${stem}DataVector},\n")
endforeach()
string(APPEND cpp "const std::vector<goxGeneratedIconData::Icon>& goxGeneratedIconData::icons()\n{\n    static const std::vector<Icon> table{\n${table}    };\n    return table;\n}\n")
file(WRITE "${OUT_INC}.new" "${inc}")
file(WRITE "${OUT_CPP}.new" "${cpp}")
file(COPY_FILE "${OUT_INC}.new" "${OUT_INC}" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUT_CPP}.new" "${OUT_CPP}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT_INC}.new" "${OUT_CPP}.new")
