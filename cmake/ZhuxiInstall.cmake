# `cmake --install build [--prefix DIR]`: the program folder goes to <prefix>/lib/zhuxi with
# course data generated afresh from content/ (so no developer's Config.ini or user data is
# shipped), a launcher <prefix>/bin/zhuxi that gives each user a writable program folder,
# a desktop entry and the icon theme.
include(GNUInstallDirs)
set(ZHUXI_INSTALL_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/zhuxi")
set(_stage "${CMAKE_BINARY_DIR}/install-stage")

install(TARGETS zhuxi RUNTIME DESTINATION "${ZHUXI_INSTALL_PROGRAM_DIR}")
if(CMAKE_STRIP)
    install(CODE "
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZHUXI_INSTALL_PROGRAM_DIR}/zhuxi\"
                        RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR \"strip failed (\${rc})\")
        endif()
    ")
endif()
install(CODE "
    file(REMOVE_RECURSE \"${_stage}\")
    execute_process(COMMAND \"$<TARGET_FILE:coursegen>\" --content \"${PROJECT_SOURCE_DIR}/content\"
                            --out \"${_stage}/program\" --cache \"${PROJECT_BINARY_DIR}/coursegen-cache\"
                            RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR \"coursegen failed (\${rc})\")
    endif()
    execute_process(COMMAND \"${CMAKE_COMMAND}\" -E env QT_QPA_PLATFORM=offscreen
                            \"$<TARGET_FILE:zhuxi_icons>\" \"${_stage}/icons\" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR \"zhuxi_icons failed (\${rc})\")
    endif()
")
install(DIRECTORY "${_stage}/program/" DESTINATION "${ZHUXI_INSTALL_PROGRAM_DIR}"
        REGEX "/program/Temp$" EXCLUDE)
install(DIRECTORY "${_stage}/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
install(FILES "${PROJECT_SOURCE_DIR}/app/zhuxi.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

# The launcher names the installed folder, which is known only once the prefix is.
install(CODE "
    set(ZHUXI_INSTALLED_PROGRAM_DIR \"\${CMAKE_INSTALL_PREFIX}/${ZHUXI_INSTALL_PROGRAM_DIR}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/scripts/zhuxi-launcher.sh.in\" \"${_stage}/zhuxi\" @ONLY)
")
install(PROGRAMS "${_stage}/zhuxi" DESTINATION "${CMAKE_INSTALL_BINDIR}")
