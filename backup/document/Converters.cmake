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

# zlib as tools/setup.sh builds it from the source package (faster under Wine), else the mingw-w64
# package's; linked statically so the programs need no zlib DLL.
set(fc_zlib_dir ${FC_DEPS_DIR}/${TOOLCHAIN_PREFIX}/zlib)
if(EXISTS ${fc_zlib_dir}/lib/libz.a AND EXISTS ${fc_zlib_dir}/include/zlib.h)
  set(fc_zlib_library ${fc_zlib_dir}/lib/libz.a)
  set(fc_zlib_include ${fc_zlib_dir}/include)
else()
  message(STATUS "zlib for ${TOOLCHAIN_PREFIX} is not built in ${fc_zlib_dir} (tools/setup.sh): the package's is used")
  find_library(FC_ZLIB_STATIC NAMES libz.a REQUIRED)
  find_path(FC_ZLIB_INCLUDE zlib.h REQUIRED)
  set(fc_zlib_library ${FC_ZLIB_STATIC})
  set(fc_zlib_include ${FC_ZLIB_INCLUDE})
endif()
target_include_directories(document BEFORE PUBLIC ${fc_zlib_include})
target_link_libraries(document PUBLIC ${fc_zlib_library})

# The protection key text setting (see ConvertChainFunctions.cpp) is installed beside the programs.
configure_file(${CMAKE_CURRENT_LIST_DIR}/KeyProtection.ini ${FC_STAGE_DIR}/KeyProtection.ini COPYONLY)
