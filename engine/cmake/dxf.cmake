# DXF: drawings generated with ezdxf for the tests, the ezdxf check of our export, the dxflib
# comparison of the benchmark and the instrumentation of the fuzz build.
if(EMSCRIPTEN)
  return()
endif()

# A Python interpreter that has ezdxf (Debian's python3-ezdxf lives beside /usr/bin/python3,
# which need not be the python3 found first on PATH).
if(NOT QOR_EZDXF_PYTHON)
  foreach(candidate /usr/bin/python3 python3)
    find_program(_qor_py NAMES ${candidate} NO_CACHE)
    if(_qor_py)
      execute_process(COMMAND ${_qor_py} -c "import ezdxf" RESULT_VARIABLE _qor_py_rc OUTPUT_QUIET ERROR_QUIET)
      if(_qor_py_rc EQUAL 0)
        set(QOR_EZDXF_PYTHON ${_qor_py} CACHE FILEPATH "Python interpreter with ezdxf")
        break()
      endif()
    endif()
    unset(_qor_py)
  endforeach()
endif()

set(QOR_DXF_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/dxf)
if(QOR_EZDXF_PYTHON)
  set(QOR_DXF_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/dxf_generated)
  add_custom_command(
    OUTPUT ${QOR_DXF_GENERATED_DIR}/manifest.json
    COMMAND ${QOR_EZDXF_PYTHON} ${QOR_DXF_TEST_DIR}/gen_dxf_fixtures.py ${QOR_DXF_GENERATED_DIR}
    DEPENDS ${QOR_DXF_TEST_DIR}/gen_dxf_fixtures.py
    COMMENT "Generating DXF test drawings with ezdxf"
    VERBATIM)
  add_custom_target(dxf_generated_drawings ALL DEPENDS ${QOR_DXF_GENERATED_DIR}/manifest.json)
  if(TARGET engine_tests)
    add_dependencies(engine_tests dxf_generated_drawings)
    target_compile_definitions(engine_tests PRIVATE QOR_DXF_GENERATED_DIR="${QOR_DXF_GENERATED_DIR}")
  endif()

  # Our export, read back by ezdxf.
  add_executable(dxf_export_sample ${QOR_DXF_TEST_DIR}/export_sample.cpp)
  target_link_libraries(dxf_export_sample PRIVATE qorengine)
  target_include_directories(dxf_export_sample PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  add_test(NAME DxfExport.ReadByEzdxf
           COMMAND ${QOR_EZDXF_PYTHON} ${QOR_DXF_TEST_DIR}/check_export.py $<TARGET_FILE:dxf_export_sample>
                   ${CMAKE_CURRENT_BINARY_DIR}/dxf_export_check)
else()
  message(WARNING "No Python with ezdxf (Debian: python3-ezdxf): the DXF tests on generated drawings are skipped")
endif()

if(TARGET engine_tests)
  target_compile_definitions(engine_tests PRIVATE QOR_DXF_FIXTURE_DIR="${QOR_DXF_TEST_DIR}/fixtures")
endif()

# dxflib: only for the reading-speed comparison of the benchmark, never in the engine.
if(TARGET engine_bench)
  find_path(QOR_DXFLIB_INCLUDE_DIR dl_dxf.h PATH_SUFFIXES dxflib)
  find_library(QOR_DXFLIB_LIBRARY NAMES dxflib)
  if(QOR_DXFLIB_INCLUDE_DIR AND QOR_DXFLIB_LIBRARY)
    target_include_directories(engine_bench SYSTEM PRIVATE ${QOR_DXFLIB_INCLUDE_DIR})
    target_link_libraries(engine_bench PRIVATE ${QOR_DXFLIB_LIBRARY})
    target_compile_definitions(engine_bench PRIVATE QOR_HAVE_DXFLIB=1)
  endif()
  if(QOR_EZDXF_PYTHON)
    target_compile_definitions(engine_bench PRIVATE QOR_EZDXF_PYTHON="${QOR_EZDXF_PYTHON}"
                               QOR_DXF_GENERATOR="${QOR_DXF_TEST_DIR}/gen_dxf_fixtures.py")
  endif()
endif()

# Fuzz build: the engine itself carries the coverage and sanitizer instrumentation. For each
# fuzzer, fuzz_seeds/<name>.txt lists its seed directories (scripts/fuzz.sh reads it), and a short
# bounded run is a test of this build tree.
if(QOR_FUZZ)
  target_compile_options(qorengine PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(qorengine INTERFACE -fsanitize=address,undefined)
  set(QOR_FUZZ_SECONDS 20 CACHE STRING "Seconds of each fuzzer's bounded CTest run")
  file(GLOB _qor_fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_*.cpp)
  foreach(_f ${_qor_fuzzers})
    get_filename_component(_name ${_f} NAME_WE)
    if(TARGET ${_name})
      target_compile_options(${_name} PRIVATE -fno-sanitize-recover=undefined)
      set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus/${_name})
      set(_seeds)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/${_name})
        list(APPEND _seeds ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/${_name})
      endif()
      # The DXF fuzzers start from the hand-made fixtures and the ezdxf drawings.
      if(_name MATCHES "^fuzz_dxf_(reader|import)$")
        list(APPEND _seeds ${QOR_DXF_TEST_DIR}/fixtures)
        if(QOR_DXF_GENERATED_DIR)
          list(APPEND _seeds ${QOR_DXF_GENERATED_DIR})
          add_dependencies(${_name} dxf_generated_drawings)
        endif()
      endif()
      string(REPLACE ";" "\n" _seed_lines "${_seeds}")
      file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/fuzz_seeds/${_name}.txt "${_seed_lines}\n")
      set(_args -max_total_time=${QOR_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${_name}.dict)
        list(APPEND _args -dict=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${_name}.dict)
      endif()
      add_test(NAME Fuzz.${_name}
               COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                       $<TARGET_FILE:${_name}> ${_args} -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${_name}-
                       ${_corpus} ${_seeds})
      set_tests_properties(Fuzz.${_name} PROPERTIES TIMEOUT 600)
      file(MAKE_DIRECTORY ${_corpus})
    endif()
  endforeach()
endif()
