# Runs the include-order check on two small trees: a layered one must pass, one whose dialog
# includes a page header (and whose document includes a job header) must fail and name both.
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/../../tools/cmake/CheckIncludeOrder.cmake)
set(tree ${WORK_DIR}/include-order-fixture)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/backup/app/View.cpp "#include \"Page.h\"\n#include \"Dialog.h\"\n#include \"Record.h\"\n")
file(WRITE ${tree}/backup/pages/Page.h "#include \"Dialog.h\"\n#include <afxwin.h>\n")
file(WRITE ${tree}/backup/dialogs/Dialog.h "#include \"Worker.h\"\n#include \"Store.h\"\n")
file(WRITE ${tree}/backup/jobs/Worker.h "#include \"Record.h\"\n#include \"resource.h\"\n")
file(WRITE ${tree}/backup/schedule/Store.h "#include \"Worker.h\"\n#include \"Util.h\"\n")
file(WRITE ${tree}/backup/document/Record.h "#include \"Util.h\"\n")
file(WRITE ${tree}/foundation/Util.h "#include \"Core.h\"\n")
file(WRITE ${tree}/framework/core/Core.h "")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${check}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Layered tree refused:\n${output}")
endif()

file(WRITE ${tree}/backup/dialogs/Dialog.cpp "#include \"Dialog.h\"\n#include \"../pages/Page.h\"\n")
file(WRITE ${tree}/backup/document/Record.cpp "  #  include \"Worker.h\" // for a callback\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${check}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "Tree with upward includes accepted:\n${output}")
endif()
string(REGEX REPLACE "[ \n]+" " " output "${output}")
foreach(expected
    "backup/dialogs/Dialog.cpp includes Page.h of backup/pages, a folder above backup/dialogs"
    "backup/document/Record.cpp includes Worker.h of backup/jobs, a folder above backup/document")
  string(FIND "${output}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "Expected \"${expected}\" in:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${tree})
