# Resource scripts include further scripts, headers, pictures and icons, and the resource
# compiler tells no build tool which: a changed dialog template would leave the old one in the
# programs of an incremental build. Every resource script of the build depends on all of them, so
# that a change builds the resources again (they take seconds).
function(fc_resource_dependencies)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/resources/*.rc ${CMAKE_SOURCE_DIR}/resources/*.h ${CMAKE_SOURCE_DIR}/resources/*.bmp
    ${CMAKE_SOURCE_DIR}/resources/*.ico ${CMAKE_SOURCE_DIR}/resources/*.cur ${CMAKE_SOURCE_DIR}/resources/*.avi
    ${CMAKE_SOURCE_DIR}/tests/*.rc ${CMAKE_SOURCE_DIR}/tests/*.bmp ${CMAKE_SOURCE_DIR}/tests/*Resource*.h)
  fc_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(source MATCHES "\\.rc$")
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${inputs}")
      endif()
    endforeach()
  endforeach()
endfunction()
