# Dialog framework, custom message box, shell and control wrappers, bitmap frames and the status protocol.
target_sources(foundation PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AutosizingDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutosizingDlgItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BitmapPositionClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BrowseForFolderClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommonThreadClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControlHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CustomMessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CustomMessageBoxParamClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtMultiBitmapButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDialogEx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileIconImageList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HintListCtrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellItemIdList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SplashDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TabBaseDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreadMessageClasses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolTipArrayClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransparentStaticText.cpp)
target_link_libraries(foundation PUBLIC comctl32 shlwapi shell32 ole32 winmm)
