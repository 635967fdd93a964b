# The job pages of the main window (window code, so a library of their own beside jobs).
add_library(jobs_pages STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MainBackupPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainBackupStart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainRestorePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RadioButtonButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RadioButtonText.cpp)
target_include_directories(jobs_pages PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/resources/backup)
target_link_libraries(jobs_pages PUBLIC jobs marlowen_dialogs document foundation framework comctl32)
include(${CMAKE_CURRENT_LIST_DIR}/Erase.cmake OPTIONAL)
