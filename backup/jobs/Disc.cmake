# Disc file systems: sector reader, disc image tree and the ISO 9660 and UDF disc readers.
target_sources(jobs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BackupRestoreDiscCallbackClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupVolumeRequestPrompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InsertMediumPrompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupStartMedium.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupWorkerMedium.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiscClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiscClassRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiscAnalysis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiscDirectoryClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiscDirectoryClassImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiscReadMedium.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiscSectorReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EngineErrorText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IsoParseClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OVEngineFunctionClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OVEngineFunctionClassCommit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParseDatadiscClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UdfIsoNameClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UdfParseClass.cpp)
