# The JPEG decoder library for the target, built by tools/setup.sh (tools/setup-jpeg.sh) into
# FC_DEPS_DIR/<target>: the imported static library fc_jpeg.
if(DEFINED ENV{FC_DEPS_DIR})
  set(fc_deps_default $ENV{FC_DEPS_DIR})
else()
  set(fc_deps_default /opt/fc-deps)
endif()
set(FC_DEPS_DIR "${fc_deps_default}" CACHE PATH "Libraries built for the Windows targets by tools/setup.sh")
set(fc_jpeg_dir ${FC_DEPS_DIR}/${TOOLCHAIN_PREFIX})
if(NOT EXISTS ${fc_jpeg_dir}/lib/libjpeg.a OR NOT EXISTS ${fc_jpeg_dir}/include/jpeglib.h)
  message(FATAL_ERROR "libjpeg for ${TOOLCHAIN_PREFIX} is missing in ${fc_jpeg_dir}: run tools/setup.sh")
endif()
add_library(fc_jpeg STATIC IMPORTED GLOBAL)
set_target_properties(fc_jpeg PROPERTIES
  IMPORTED_LOCATION ${fc_jpeg_dir}/lib/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES ${fc_jpeg_dir}/include)
