# Where an installed TAMO-Setup finds its own files, and how `cmake --install` and CPack lay it out as a
# desktop program: the programs in bin, the translation tables beside the translation editor hook in
# share/tamo-setup, the desktop entry, AppStream metainfo and hicolor icons where desktops look for them.
include(GNUInstallDirs)

set(TAMO_APP_ID "com.brelom.tamosetup")
set(TAMO_INSTALLED_DATA_FOLDER "${CMAKE_INSTALL_DATADIR}/tamo-setup")
# Relative to the program's folder, so the package can be unpacked anywhere (dpkg -x into a scratch
# root) and still find its tables.
file(RELATIVE_PATH TAMO_DATA_FOLDER_FROM_PROGRAM "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${TAMO_INSTALLED_DATA_FOLDER}")

function(tamo_install_desktop_files)
    set(packaging "${PROJECT_SOURCE_DIR}/packaging")
    install(FILES "${packaging}/${TAMO_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
    configure_file("${packaging}/${TAMO_APP_ID}.metainfo.xml.in"
                   "${PROJECT_BINARY_DIR}/packaging/${TAMO_APP_ID}.metainfo.xml" @ONLY)
    install(FILES "${PROJECT_BINARY_DIR}/packaging/${TAMO_APP_ID}.metainfo.xml"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
    foreach(size IN ITEMS 16 24 32 48 64 128 256)
        install(FILES "${packaging}/icons/${size}/${TAMO_APP_ID}.png"
                DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
    endforeach()
    install(FILES "${packaging}/icons/${TAMO_APP_ID}.svg"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
    get_property(tables GLOBAL PROPERTY TAMO_TRANSLATION_FILES)
    install(FILES ${tables} DESTINATION "${TAMO_INSTALLED_DATA_FOLDER}")
endfunction()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tamo-setup")
set(CPACK_PACKAGE_VENDOR "BRELOM")
set(CPACK_PACKAGE_CONTACT "TAMO-Setup developers <tamo-setup@brelom.invalid>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Service tool for TAMO-Command tank-gauging control units")
set(CPACK_PACKAGE_DESCRIPTION
    "Connects to a TAMO-Command control unit over a serial port, a TCP/IP serial converter, a modem or a "
    "built-in simulated unit, shows live values, changes its settings with every write read back, edits "
    "tank tables and saves and loads whole configurations.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# The libraries the programs link come from dpkg-shlibdeps; the platform plugins that Qt loads at run
# time (xcb, wayland, offscreen) are not linked and would be missed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
