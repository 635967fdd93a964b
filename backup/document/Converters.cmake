# Data conversion: pass-through, zlib compression, Blowfish encryption, the converter chain,
# check blocks and key material.
target_sources(document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BlowfishCipherClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CBlowfishEncodeClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CConvertDataBaseClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CConvertDataInstanceArrayClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CConvertDataInstanceEntryClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CNoConvertDataClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSteppedConvertDataClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZlibCompressionClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConvertChainFunctions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PasswordKey.cpp)

# zlib from the mingw-w64 package, linked statically so the programs need no zlib DLL.
find_library(FC_ZLIB_STATIC NAMES libz.a REQUIRED)
find_path(FC_ZLIB_INCLUDE zlib.h REQUIRED)
target_include_directories(document PUBLIC ${FC_ZLIB_INCLUDE})
target_link_libraries(document PUBLIC ${FC_ZLIB_STATIC})

# The protection key text setting (see ConvertChainFunctions.cpp) is installed beside the programs.
configure_file(${CMAKE_CURRENT_LIST_DIR}/KeyProtection.ini ${FC_STAGE_DIR}/KeyProtection.ini COPYONLY)
