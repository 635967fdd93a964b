# Restore job: the worker's thread object, the restore list and its walk, the entry restore and the
# volume cache. Builds on the back-end interface and the volume file names of the backup job.
target_sources(jobs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RestorePathChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoredVolumeCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreCopyFileInfoClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreListWalk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreThreadClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreFileList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreFileDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreFilePlacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreDecodePool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreTemporaryFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderHandle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreWorker.cpp)
# Files are made and renamed under open folders through the system calls below the Win32 ones.
target_link_libraries(jobs PRIVATE ntdll)
