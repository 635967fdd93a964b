# Contexts, texts, strings, dates, files and working folders (no window classes).
target_sources(foundation PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationMutexClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateGenerators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateInfoArrayClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateInfoClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtHeapString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileAttributeInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileEx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileFindEx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilePath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IntArray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobResultReason.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadStreamClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadStringMapFileParams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadUsingBufferClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplaceStringClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResourceFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResourceText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingletonClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SizeText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StringFunctions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StringMapFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemTimeText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemporaryFolders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextEncoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UILanguage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValueString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VersionResource.cpp)
# The program's version resource.
target_link_libraries(foundation PUBLIC version)
# The few functions that need the window layer: message boxes, text widths, the profile.
if(TARGET framework)
  target_sources(foundation PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AboutPictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessageBoxByKey.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PictureFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TruncateTextToWidth.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorkingDirectorySetting.cpp)
endif()
# Shell folders, picture loading.
target_link_libraries(foundation PUBLIC shell32 ole32 oleaut32 uuid)
