# Run at every build (cmake -P): writes OUT with the program's version and the date of the
# commit it is built from, touching the file only when a value changed, so that a build
# with nothing new recompiles nothing. A tree without git history (an unpacked archive)
# takes today's date, or SOURCE_DATE_EPOCH's when that is set.
set(ENV{TZ} UTC)
set(date "")
find_program(GIT git)
if(GIT)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" log -1 --format=%cd
                            --date=format-local:%Y.%m.%d
                    OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE rc ERROR_QUIET)
    if(NOT rc EQUAL 0)
        set(date "")
    endif()
endif()
if(NOT date MATCHES "^[0-9][0-9][0-9][0-9]\\.[0-9][0-9]\\.[0-9][0-9]$")
    string(TIMESTAMP date "%Y.%m.%d" UTC)
endif()
set(text "// Written by cmake/BuildInfo.cmake at build time.
#pragma once
#define ZHUXI_VERSION \"${VERSION}\"
#define ZHUXI_BUILD_DATE \"${date}\"
")
set(old "")
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUT}" "${text}")
endif()
