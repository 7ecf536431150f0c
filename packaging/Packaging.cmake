# Installation and Debian packages.
#
# Installed layout (prefix /usr in the packages):
#   bin/kvd, bin/kvd-cli                               the program and its command-line tool
#   share/applications/kvd.desktop                      the desktop entry
#   share/icons/hicolor/scalable/apps/kvd.svg           its icon
#   share/metainfo/org.norvane.kvd.metainfo.xml          its AppStream description
#   share/man/man1/kvd.1.gz, kvd-cli.1.gz                 the manual pages, made from --help
#   share/kvd/demo/program, share/kvd/demo/data          the demonstration deployment (component "demo")
#   share/kvd/content                                   the sources it is built from (component "demo")
# An installed kvd finds no program folder beside itself (/usr/bin holds no deployment): at its first start it
# offers to copy the installed demonstration into the user's data folder, or to open a deployment folder, and
# remembers the choice in the user's configuration folder. A deployment is written to while the program runs,
# so the installed demonstration is a read-only original. The packages have no maintainer scripts: removing
# them removes only their own files, never a user's program or data folder.
include(GNUInstallDirs)

install(TARGETS kvd kvd-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kvd.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT program)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kvd.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT program)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/org.norvane.kvd.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT program)

# The manual pages are made from the programs' own --help and --version by help2man when they are installed,
# so the help stays their one source.
install(CODE "
    execute_process(
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/make-man-pages.sh
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\"
                $<TARGET_FILE:kvd> $<TARGET_FILE:kvd-cli>
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR \"The manual pages could not be made (\${status})\")
    endif()
    " COMPONENT program)

# The demonstration deployment is built when it is installed, by the kvd-cli just built, as
# scripts/make-demo.sh builds it (with the answer sheets to scan). Without narration the test runs silently;
# KVD_DEMO_NARRATION=ON speaks the texts with espeak-ng at that time, which adds some 60 MB of clips.
option(KVD_DEMO_NARRATION "Speak the demonstration's texts into the packaged deployment" OFF)
set(KVD_DEMO_OPTIONS "")
if(NOT KVD_DEMO_NARRATION)
    set(KVD_DEMO_OPTIONS "--no-narration")
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kvd/content
        COMPONENT demo)
install(CODE "
    set(demo \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/kvd/demo\")
    file(REMOVE_RECURSE \"\${demo}\")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env KVD_BUILD_DIR=${PROJECT_BINARY_DIR} QT_QPA_PLATFORM=offscreen
                ${PROJECT_SOURCE_DIR}/scripts/make-demo.sh \"\${demo}\" ${KVD_DEMO_OPTIONS}
        RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR \"The demonstration deployment could not be built (\${status})\")
    endif()
    file(REMOVE_RECURSE \"\${demo}/program/scans/done\")
    " COMPONENT demo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvd)
set(CPACK_PACKAGE_VENDOR "Norvane")
set(CPACK_PACKAGE_CONTACT "Norvane maintainers <kvd@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Risk questionnaire: client registration, scoring and reports")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program demo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME kvd)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
# What the libraries do not say: the database driver, the report font, the sound back end.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "libqt6sql6-sqlite, fonts-liberation2, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "Registers inmates, gives them a 161-statement self-report questionnaire, scores ten scales and prints a
confidential report. At its first start it sets up the demonstration (package kvd-demo) or opens a deployment folder.")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME kvd-demo)
set(CPACK_DEBIAN_DEMO_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_DEMO_DEPENDS program)
set(CPACK_DEBIAN_DEMO_DESCRIPTION "The demonstration deployment of kvd. Demonstration content written for trying the program: not a validated instrument. At the first start of kvd,
choose Set Up the Demonstration to copy it into your own folder.")

include(CPack)
