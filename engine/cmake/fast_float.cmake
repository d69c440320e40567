# fast_float (Debian: libfast-float-dev) reads the numbers of DXF text in both builds; a build
# without it stops here. The library is headers only: the WebAssembly build finds the host's
# package (outside the Emscripten system root) and compiles against a copy of its header folder,
# so that the host's include folder never enters that compile.
if(EMSCRIPTEN)
  find_package(FastFloat REQUIRED CONFIG NO_CMAKE_FIND_ROOT_PATH)
else()
  find_package(FastFloat REQUIRED CONFIG)
endif()

if(EMSCRIPTEN)
  get_target_property(_qor_ff_include FastFloat::fast_float INTERFACE_INCLUDE_DIRECTORIES)
  find_path(QOR_FAST_FLOAT_HEADER_DIR fast_float/fast_float.h PATHS ${_qor_ff_include} NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  if(NOT QOR_FAST_FLOAT_HEADER_DIR)
    message(FATAL_ERROR "FastFloat found, but not its header fast_float/fast_float.h (in ${_qor_ff_include})")
  endif()
  set(_qor_ff_copy ${CMAKE_CURRENT_BINARY_DIR}/fast_float_include)
  file(COPY ${QOR_FAST_FLOAT_HEADER_DIR}/fast_float DESTINATION ${_qor_ff_copy})
  add_library(qor_fast_float INTERFACE)
  target_include_directories(qor_fast_float SYSTEM INTERFACE ${_qor_ff_copy})
  target_link_libraries(qorengine PRIVATE qor_fast_float)
else()
  target_link_libraries(qorengine PRIVATE FastFloat::fast_float)
endif()
