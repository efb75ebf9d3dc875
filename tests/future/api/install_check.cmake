# Takes the companion library from a prefix the build was installed into the way a packager
# would, asks pkg-config for its flags there, builds the plain C caller against the installed
# header and library only, and runs it on the installed data set. Arguments (-D): PREFIX (the
# installed prefix), LIBDIR and DATADIR (the install's library and data folders, relative),
# C_SOURCE, C_COMPILER, EXTRA_FLAGS (a list, may be empty).
foreach(installed "include/zbengine_future.h" "${LIBDIR}/libzbengine_future.so" "${LIBDIR}/pkgconfig/zbengine_future.pc"
                  "${DATADIR}/map_templates.yaml")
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

# The caller is built beside the prefix, so the prefix holds only what was installed.
set(caller "${PREFIX}-c_caller")
execute_process(COMMAND "${C_COMPILER}" -std=c11 -Wall -Wextra -Werror ${EXTRA_FLAGS} "${C_SOURCE}" ${flags}
                        "-Wl,-rpath,${PREFIX}/${LIBDIR}" -o "${caller}"
                RESULT_VARIABLE rc ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the C caller does not build against the installed library:\n${errors}")
endif()
execute_process(COMMAND "${caller}" "${PREFIX}/${DATADIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE "${caller}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the C caller built against the installed library failed (${rc}):\n${err}")
endif()
message(STATUS "installed library: pkg-config flags work and the C caller passes")
