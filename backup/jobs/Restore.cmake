# Restore job: the worker's thread object, the restore list and its walk, the entry restore and the
# volume cache. Builds on the back-end interface and the volume file names of the backup job.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/BackupRestoreFunctionClass.h
   AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/BackupFileCollectionClass.h
   AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/BackupParseInfoClass.h
   AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/CommonThreadErrorClass.h)
  target_sources(jobs PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/RestorePathChecks.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/RestoredVolumeCache.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/RestoreCopyFileInfoClass.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/RestoreListWalk.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/RestoreThreadClass.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/RestoreFileList.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/RestoreWorker.cpp)
  set_property(GLOBAL PROPERTY FC_RESTORE_JOB_BUILT TRUE)
endif()
