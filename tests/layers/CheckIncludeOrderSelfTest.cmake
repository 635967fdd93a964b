# Runs the include-order check on two small trees: a layered one must pass; one with upward
# includes in the backup folders (the jobs' own folders among them), the disc writer and the engine, and a disc writer folder that
# includes a folder beside it, must fail and name each.
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/../../tools/cmake/CheckIncludeOrder.cmake)
set(tree ${WORK_DIR}/include-order-fixture)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/backup/app/View.cpp "#include \"Page.h\"\n#include \"Dialog.h\"\n#include \"Record.h\"\n")
file(WRITE ${tree}/backup/pages/Page.h "#include \"Dialog.h\"\n#include <afxwin.h>\n")
file(WRITE ${tree}/backup/dialogs/Dialog.h "#include \"Worker.h\"\n#include \"Store.h\"\n")
file(WRITE ${tree}/backup/jobs/Worker.h "#include \"Record.h\"\n#include \"resource.h\"\n")
file(WRITE ${tree}/backup/jobs/restore/Restore.h "#include \"Volume.h\"\n#include \"Worker.h\"\n")
file(WRITE ${tree}/backup/jobs/backup/Backup.h "#include \"Volume.h\"\n#include \"Drive.h\"\n")
file(WRITE ${tree}/backup/jobs/erase/Erase.h "#include \"Drive.h\"\n")
file(WRITE ${tree}/backup/jobs/disc/Volume.h "#include \"Drive.h\"\n#include \"Worker.h\"\n")
file(WRITE ${tree}/backup/jobs/drives/Drive.h "#include \"Worker.h\"\n")
file(WRITE ${tree}/backup/schedule/Store.h "#include \"Worker.h\"\n#include \"Util.h\"\n")
file(WRITE ${tree}/backup/document/Record.h "#include \"Util.h\"\n")
file(WRITE ${tree}/foundation/Util.h "#include \"Core.h\"\n")
file(WRITE ${tree}/framework/core/Core.h "")
# The disc writer and the engine: each tree has its own order, and a header of the engine is free
# to the disc writer. A backup header of the same name as a disc writer header is told apart.
file(WRITE ${tree}/discwriter/app/MainFrame.h "#include \"Caption.h\"\n#include \"Tools.h\"\n#include \"Tree.h\"\n")
file(WRITE ${tree}/discwriter/app/frame/Caption.h "#include <afxwin.h>\n")
file(WRITE ${tree}/discwriter/tools/Tools.h "#include \"Thread.h\"\n#include \"Bitmap.h\"\n")
file(WRITE ${tree}/discwriter/views/Tree.h "#include \"Doc.h\"\n")
file(WRITE ${tree}/discwriter/recording/Thread.h "#include \"Doc.h\"\n#include \"OvEngine.h\"\n")
file(WRITE ${tree}/discwriter/layout/Doc.h "#include \"Bitmap.h\"\n")
file(WRITE ${tree}/discwriter/look/Bitmap.h "")
file(WRITE ${tree}/discwriter/unused/Spare.h "#include <afxwin.h>\n")
file(WRITE ${tree}/backup/app/MainFrame.h "#include \"Page.h\"\n")
file(WRITE ${tree}/engine/tools/vmedia.cpp "#include \"Device.h\"\n")
file(WRITE ${tree}/engine/core/Core.cpp "#include \"Device.h\"\n#include \"OvEngine.h\"\n")
file(WRITE ${tree}/engine/device/Device.h "#include \"OvEngine.h\"\n")
file(WRITE ${tree}/engine/include/OvEngine.h "")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${check}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Layered tree refused:\n${output}")
endif()

file(WRITE ${tree}/backup/dialogs/Dialog.cpp "#include \"Dialog.h\"\n#include \"../pages/Page.h\"\n")
file(WRITE ${tree}/backup/document/Record.cpp "  #  include \"Worker.h\" // for a callback\n")
file(WRITE ${tree}/backup/jobs/restore/Restore.cpp "#include \"Backup.h\"\n")
file(WRITE ${tree}/backup/jobs/drives/Drive.cpp "#include \"Volume.h\"\n")
file(WRITE ${tree}/backup/jobs/Worker.cpp "#include \"Erase.h\"\n")
file(WRITE ${tree}/discwriter/layout/Doc.cpp "#include \"Doc.h\"\n#include \"Thread.h\"\n")
file(WRITE ${tree}/discwriter/tools/Tools.cpp "#include \"Tools.h\"\n#include \"Tree.h\"\n")
file(WRITE ${tree}/discwriter/look/Bitmap.cpp "#include \"MainFrame.h\"\n")
file(WRITE ${tree}/engine/device/Device.cpp "#include \"Device.h\"\n#include \"../core/Core.h\"\n")
file(WRITE ${tree}/engine/core/Core.h "")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${check}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "Tree with upward includes accepted:\n${output}")
endif()
string(REGEX REPLACE "[ \n]+" " " output "${output}")
foreach(expected
    "backup/dialogs/Dialog.cpp includes Page.h of backup/pages, a folder above backup/dialogs"
    "backup/document/Record.cpp includes Worker.h of backup/jobs, a folder above backup/document"
    "backup/jobs/restore/Restore.cpp includes Backup.h of backup/jobs/backup, a folder beside backup/jobs/restore in its layer"
    "backup/jobs/drives/Drive.cpp includes Volume.h of backup/jobs/disc, a folder above backup/jobs/drives"
    "backup/jobs/Worker.cpp includes Erase.h of backup/jobs/erase, a folder above backup/jobs"
    "discwriter/layout/Doc.cpp includes Thread.h of discwriter/recording, a folder above discwriter/layout"
    "discwriter/tools/Tools.cpp includes Tree.h of discwriter/views, a folder beside discwriter/tools in its layer"
    "discwriter/look/Bitmap.cpp includes MainFrame.h of discwriter/app, a folder above discwriter/look"
    "engine/device/Device.cpp includes Core.h of engine/core, a folder above engine/device")
  string(FIND "${output}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "Expected \"${expected}\" in:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${tree})
