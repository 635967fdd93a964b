# Erasing discs: the erase worker and the reader of backup lists on media.
target_sources(jobs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EraseProgressTicker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EraseWorker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MediumBackupListClass.cpp)
target_link_libraries(jobs PUBLIC winmm)
