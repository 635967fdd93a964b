# The backup set and restore dialogs (library marlowen_dialogs), linked into the application
# and testable on their own.
add_library(marlowen_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/BackupFilterInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppFunctions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupDestinationDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupWizardDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupWizardEditExtDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupWizardPage1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupWizardPage2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BriskOpenDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditExtensionDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EraseAroundChildren.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileSplitterLeftTreeCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IShellFolderEnumerateAllFilesClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrefCommonPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrefDrivePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreferenceSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrefPropertySheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NewDocumentDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreBrowseDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreDestinationDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestorePasswordDialog.cpp)
target_include_directories(marlowen_dialogs PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/resources/backup)
target_link_libraries(marlowen_dialogs PUBLIC jobs schedule document foundation framework comctl32 shell32 ole32)
target_link_libraries(marlowen_app PUBLIC marlowen_dialogs)
