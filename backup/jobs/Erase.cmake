# Erasing discs and choosing the recorder: the erase worker and the reader of backup lists on
# media (logic, in jobs), the erase page and the recorder selection dialog (window code).
target_sources(jobs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EraseWorker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MediumBackupListClass.cpp)
target_sources(jobs_pages PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MainErasePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectDriveDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WriteSpeedComboBox.cpp)
target_link_libraries(jobs PUBLIC winmm)
