# Test programs run under Wine through tools/wine-run; one ctest entry per program, or per shard
# of a long program. A setup and a cleanup fixture share one Xvfb display and one wineserver
# across the run.

# FC_TEST_TIME_SCALE (environment, read when the build is configured; 1 by default, a whole number
# or one with a single decimal such as 1.5) multiplies the time limits of the ctest entries, the
# per-test watchdog and the tests' state waits, for slow machines.
if(DEFINED ENV{FC_TEST_TIME_SCALE})
  set(FC_TEST_TIME_SCALE "$ENV{FC_TEST_TIME_SCALE}" CACHE STRING "Factor of the tests' time limits" FORCE)
else()
  set(FC_TEST_TIME_SCALE 1 CACHE STRING "Factor of the tests' time limits")
endif()
if(NOT FC_TEST_TIME_SCALE MATCHES "^([0-9]+)(\\.([0-9]))?$")
  message(FATAL_ERROR "FC_TEST_TIME_SCALE must be a number above 0 with at most one decimal, not \"${FC_TEST_TIME_SCALE}\"")
endif()
set(fc_time_scale_tenths "${CMAKE_MATCH_1} * 10")
if(CMAKE_MATCH_3)
  string(APPEND fc_time_scale_tenths " + ${CMAKE_MATCH_3}")
endif()
math(EXPR fc_time_scale_tenths "${fc_time_scale_tenths}")
if(fc_time_scale_tenths EQUAL 0)
  message(FATAL_ERROR "FC_TEST_TIME_SCALE must be a number above 0, not \"${FC_TEST_TIME_SCALE}\"")
endif()

# fc_scaled_seconds(VAR seconds): the time limit for this machine.
function(fc_scaled_seconds out seconds)
  math(EXPR scaled "(${seconds} * ${fc_time_scale_tenths} + 9) / 10")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()

# The environment every test entry runs with.
set(fc_test_environment FC_WINE_CAPTURE=1 FC_SOURCE_DIR=${CMAKE_SOURCE_DIR} FC_TEST_TIME_SCALE=${FC_TEST_TIME_SCALE})

if(FC_TESTS)
  enable_testing()
  set(FC_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/wine-run --prefix=${FC_WINEPREFIX})

  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

  add_test(NAME wine_session_start
           COMMAND ${CMAKE_SOURCE_DIR}/tools/test-session start ${FC_WINEPREFIX})
  add_test(NAME wine_session_stop
           COMMAND ${CMAKE_SOURCE_DIR}/tools/test-session stop ${FC_WINEPREFIX})
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session)

  # The helpers every test program shares: waits, files, host commands, windows and pictures.
  add_library(fc_test_support STATIC
    ${CMAKE_SOURCE_DIR}/tests/support/StateWait.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/TestFiles.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/MediumFile.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/HostCommand.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/WindowSearch.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/WindowPicture.cpp)
  target_link_libraries(fc_test_support PUBLIC gtest)
  target_include_directories(fc_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_options(fc_test_support PRIVATE -O0)
endif()

# The command line of a test program run under Wine: in the shared session, or with OWN_SESSION
# in a Wine prefix of its own (a copy of the session's template, made at its first run) on a display of
# its own. A program in its own session meets no other program's named objects, window classes
# or clipboard, so it runs beside every other test program.
function(fc_test_command out target own_session)
  if(own_session)
    set(${out} ${CMAKE_SOURCE_DIR}/tools/wine-run --prefix=${FC_WINEPREFIX}-sessions/${own_session}
        $<TARGET_FILE:${target}> PARENT_SCOPE)
  else()
    set(${out} ${target} PARENT_SCOPE)
  endif()
endfunction()

# fc_add_test(NAME SOURCES src... LIBS lib... [GTEST_MAIN] [OWN_SESSION] [TIMEOUT seconds]
#             [SHARDS n] [RESOURCE_LOCK name...])
# Builds a GoogleTest program and registers it as one ctest entry run under Wine; with SHARDS,
# as n entries NAME_1 .. NAME_n that each run every n-th test of the program (one after another:
# the tests of a program may share files and named objects), each with the whole time limit.
function(fc_add_test name)
  if(NOT FC_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GTEST_MAIN;OWN_SESSION" "TIMEOUT;WORKING_DIRECTORY;SHARDS" "SOURCES;LIBS;ENVIRONMENT;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/TestWatchdog.cpp)
  if(T_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE gtest_main gmock)
  else()
    target_link_libraries(${name} PRIVATE gtest gmock)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} fc_test_support)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  # Test code is compiled unoptimised: it builds in half the time and runs fast enough. A batch
  # of test files holds fixtures of internal linkage that the test classes derive from.
  target_compile_options(${name} PRIVATE -O0 -Wno-subobject-linkage)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
  if(T_OWN_SESSION)
    set(T_OWN_SESSION ${name})
    list(APPEND T_ENVIRONMENT FC_PREFIX_TEMPLATE=${FC_WINEPREFIX}-template)
  endif()
  fc_test_command(command ${name} "${T_OWN_SESSION}")
  fc_scaled_seconds(timeout ${T_TIMEOUT})
  list(FIND fc_test_costs ${name} at)
  set(cost)
  if(at GREATER -1)
    math(EXPR at "${at} + 1")
    list(GET fc_test_costs ${at} cost)
  endif()
  if(NOT T_SHARDS OR T_SHARDS LESS 2)
    set(entries ${name})
  else()
    set(entries)
    foreach(shard RANGE 1 ${T_SHARDS})
      list(APPEND entries ${name}_${shard})
    endforeach()
    list(APPEND T_RESOURCE_LOCK ${name})
    if(cost)
      math(EXPR cost "${cost} / ${T_SHARDS} + 1")
    endif()
  endif()
  set(shard 0)
  foreach(entry ${entries})
    set(environment ${fc_test_environment} ${T_ENVIRONMENT})
    if(T_SHARDS GREATER 1)
      list(APPEND environment GTEST_TOTAL_SHARDS=${T_SHARDS} GTEST_SHARD_INDEX=${shard})
      math(EXPR shard "${shard} + 1")
    endif()
    add_test(NAME ${entry} COMMAND ${command} --gtest_brief=1 WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
    set_tests_properties(${entry} PROPERTIES FIXTURES_REQUIRED wine_session TIMEOUT ${timeout}
                         ENVIRONMENT "${environment}")
    if(cost)
      set_tests_properties(${entry} PROPERTIES COST ${cost})
    endif()
    # Programs that use one file or folder of the shared Wine user (the saved logs in the user's
    # documents, the daemon's schedule log) name it here and do not run at the same time.
    if(T_RESOURCE_LOCK)
      set_tests_properties(${entry} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
  endforeach()
endfunction()

# Builds a test program into a folder of its own beside a copy of the engine DLLs, so that what
# the engine writes beside itself (the recorders' configuration) is the program's own.
function(fc_run_beside_engine target folder)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:ovengine> $<TARGET_FILE:ovdevice>
            ${folder})
endfunction()
