# Backup job: destination back-ends, job objects, volume files, catalog walks and the worker.
target_sources(jobs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BackupRestoreFunctionClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HDDFunctionClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupJobHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupThreadClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreadParamClasses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupCopyFileInfoClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupParseInfoClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupFileCollectionClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupWalks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupVolumeRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupWorker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupWorkerCopy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupWorkerClose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DestinationSetNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileConvertPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobThreadCount.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobHold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnfinishedBackupCleaner.cpp)
