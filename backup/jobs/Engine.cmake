# Recording engine binding: engine holder, recorders and the engine start-up.
target_sources(jobs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DriveClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveClassCapabilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveInfoClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EngineStartup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OvEngineClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecorderTray.cpp)
target_link_libraries(jobs PUBLIC engine_headers)
