# Runs the key check on fixture trees: a consistent one must pass, a broken one must
# fail and name each fault.
cmake_minimum_required(VERSION 3.25)
set(here ${CMAKE_CURRENT_LIST_DIR})
set(fixture ${here}/keycheck)

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${fixture}/source -DBACKUP_MAP=${fixture}/good-backup.txt
                        -DDAEMON_MAP=${fixture}/good-daemon.txt -P ${here}/CheckStringMapKeys.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Consistent fixture refused:\n${output}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${fixture}/source -DBACKUP_MAP=${fixture}/bad-backup.txt
                        -DDAEMON_MAP=${fixture}/bad-daemon.txt -P ${here}/CheckStringMapKeys.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "Broken fixture accepted")
endif()
string(REGEX REPLACE "[ \n]+" " " output "${output}")
foreach(expected
    "Kelto Ferncastle: IDS_FIX_USED is used but missing"
    "Kelto Ferncastle: IDS_FIX_SPARE is in the map but used nowhere"
    "Kelto Ferncastle: key IDS_FIX_TITLE is defined more than once"
    "Kelto Ferncastle Daemon: IDS_FIX_DAEMON is used but missing")
  string(FIND "${output}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "Expected \"${expected}\" in:\n${output}")
  endif()
endforeach()
