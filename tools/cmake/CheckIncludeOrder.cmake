# Fails when a folder includes a header of a folder above it in its tree's layer order: the
# backup application and the libraries below it, the disc writer, and the recording engine.
# Run with: cmake -DSOURCE_DIR=<tree> -P CheckIncludeOrder.cmake
# A header is known by its file name within its tree; includes of other folders (resources,
# another tree such as the engine's public headers, system) are free.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Top first, one entry per layer. Folders joined by | may include each other; folders joined
# by , share the layer but include none of each other.
set(backup_layers
  "backup/app"
  "backup/pages"
  "backup/dialogs"
  "backup/jobs/erase,backup/jobs/restore,backup/jobs/backup"
  "backup/jobs/disc"
  "backup/jobs/drives"
  "backup/jobs|backup/schedule"
  "backup/document"
  "foundation"
  "framework/core|framework/windows|framework/include|framework/include/core|framework/include/windows")
set(discwriter_layers
  "discwriter/app,discwriter/unused"
  "discwriter/app/frame,discwriter/tools,discwriter/options,discwriter/views"
  "discwriter/recording"
  "discwriter/layout"
  "discwriter/look")
set(engine_layers
  "engine/tools"
  "engine/core"
  "engine/device"
  "engine/include")
set(trees backup discwriter engine)

set(faults)
set(checked 0)
foreach(tree IN LISTS trees)
  set(rank 0)
  set(folders)
  foreach(layer IN LISTS ${tree}_layers)
    string(REGEX REPLACE "[|,]" ";" members "${layer}")
    foreach(folder IN LISTS members)
      set(rank_of_${folder} ${rank})
      set(apart_of_${folder})
      if(layer MATCHES ",")
        set(apart_of_${folder} ${members})
      endif()
      list(APPEND folders ${folder})
      file(GLOB headers RELATIVE ${SOURCE_DIR}/${folder} ${SOURCE_DIR}/${folder}/*.h)
      foreach(header IN LISTS headers)
        if(DEFINED home_of_${tree}_${header})
          message(FATAL_ERROR "${header} is in both ${home_of_${tree}_${header}} and ${folder}: the check cannot tell them apart")
        endif()
        set(home_of_${tree}_${header} ${folder})
      endforeach()
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()

  foreach(folder IN LISTS folders)
    file(GLOB sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(source IN LISTS sources)
      math(EXPR checked "${checked} + 1")
      file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
        get_filename_component(name "${included}" NAME)
        if(NOT DEFINED home_of_${tree}_${name})
          continue()
        endif()
        set(home ${home_of_${tree}_${name}})
        if(home STREQUAL folder)
          continue()
        endif()
        if(rank_of_${home} LESS rank_of_${folder})
          list(APPEND faults "${source} includes ${name} of ${home}, a folder above ${folder}")
        elseif(home IN_LIST apart_of_${folder})
          list(APPEND faults "${source} includes ${name} of ${home}, a folder beside ${folder} in its layer")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Include order broken:\n${text}")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "No sources found below ${SOURCE_DIR}")
endif()
message(STATUS "Include order kept in ${checked} files")
