# Installs the companion library into a fresh prefix the way a packager would, asks pkg-config
# for its flags there, builds the plain C caller against the installed header and library only,
# and runs it. Arguments (-D): BINARY_DIR (the library's build folder), PREFIX (an empty folder to
# install into), LIBDIR (the install's library folder, relative), C_SOURCE, C_COMPILER,
# EXTRA_FLAGS (a list, may be empty), DATA_DIR.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" -DCMAKE_INSTALL_PREFIX=${PREFIX} -P "${BINARY_DIR}/cmake_install.cmake"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install into ${PREFIX} failed")
endif()
foreach(installed "include/zbengine_future.h" "${LIBDIR}/libzbengine_future.so" "${LIBDIR}/pkgconfig/zbengine_future.pc")
  if(NOT EXISTS "${PREFIX}/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
execute_process(COMMAND pkg-config --cflags --libs zbengine_future
                RESULT_VARIABLE rc OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know zbengine_future under ${PREFIX}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
# Every folder pkg-config names must be inside the prefix the library was installed to.
foreach(flag IN LISTS flags)
  if(flag MATCHES "^-[IL](.*)$")
    get_filename_component(dir "${CMAKE_MATCH_1}" REALPATH)
    get_filename_component(root "${PREFIX}" REALPATH)
    string(FIND "${dir}/" "${root}/" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "pkg-config flag ${flag} points outside ${PREFIX}")
    endif()
  endif()
endforeach()

execute_process(COMMAND "${C_COMPILER}" -std=c11 -Wall -Wextra -Werror ${EXTRA_FLAGS} "${C_SOURCE}" ${flags}
                        "-Wl,-rpath,${PREFIX}/${LIBDIR}" -o "${PREFIX}/c_caller"
                RESULT_VARIABLE rc ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the C caller does not build against the installed library:\n${errors}")
endif()
execute_process(COMMAND "${PREFIX}/c_caller" "${DATA_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the C caller built against the installed library failed (${rc}):\n${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed library: pkg-config flags work and the C caller passes")
