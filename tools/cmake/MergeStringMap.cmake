# cmake -DOUT=file -DFRAGMENTS=a|b|c -P MergeStringMap.cmake
# Joins UTF-8 string map fragments into one file with a single byte-order mark.
string(ASCII 239 187 191 bom)
set(text "${bom}")
string(REPLACE "|" ";" FRAGMENTS "${FRAGMENTS}")
foreach(f ${FRAGMENTS})
  file(READ "${f}" part)
  string(REGEX REPLACE "^${bom}" "" part "${part}")
  get_filename_component(name "${f}" NAME)
  string(APPEND text "// ---- ${name}\n${part}\n")
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
