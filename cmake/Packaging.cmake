# What `cmake --install` puts where, and the Debian package CPack builds from the same rules.
# Included at the end of the top-level list, once every target exists.

include(GNUInstallDirs)

set(QUORVANE_LINUX_DIR ${PROJECT_SOURCE_DIR}/res/linux)

install(TARGETS quorvane-pack EXPORT QuorvaneTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Installed man pages are gzip-compressed, as Debian's policy asks; man reads both forms.
find_program(QUORVANE_GZIP gzip)
if(QUORVANE_GZIP)
  set(QUORVANE_MAN_PAGE ${PROJECT_BINARY_DIR}/man/quorvane-pack.1.gz)
  add_custom_command(
    OUTPUT ${QUORVANE_MAN_PAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E copy ${QUORVANE_LINUX_DIR}/quorvane-pack.1
            ${PROJECT_BINARY_DIR}/man/quorvane-pack.1
    # -n keeps the source's name and time out of the header, so builds are reproducible.
    COMMAND ${QUORVANE_GZIP} -9nf ${PROJECT_BINARY_DIR}/man/quorvane-pack.1
    DEPENDS ${QUORVANE_LINUX_DIR}/quorvane-pack.1
    COMMENT "Compressing the quorvane-pack manual page"
    VERBATIM)
  add_custom_target(quorvane_man_page ALL DEPENDS ${QUORVANE_MAN_PAGE})
else()
  set(QUORVANE_MAN_PAGE ${QUORVANE_LINUX_DIR}/quorvane-pack.1)
endif()
install(FILES ${QUORVANE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET Quorvane)
  install(TARGETS Quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The desktop entry and the metainfo are named by the application id and carry it inside.
  configure_file(${QUORVANE_LINUX_DIR}/quorvane.desktop.in
                 ${PROJECT_BINARY_DIR}/linux/${QUORVANE_APP_ID}.desktop @ONLY)
  configure_file(${QUORVANE_LINUX_DIR}/quorvane.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/linux/${QUORVANE_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/linux/${QUORVANE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_BINARY_DIR}/linux/${QUORVANE_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The window's own 16 x 16 and 32 x 32 art; the larger sizes are the 32 x 32 art scaled up
  # pixel for pixel.
  set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  foreach(size IN ITEMS 16 32)
    install(FILES ${PROJECT_SOURCE_DIR}/res/icons/quorvane-${size}.png
            DESTINATION ${icon_dir}/${size}x${size}/apps RENAME ${QUORVANE_APP_ID}.png)
  endforeach()
  foreach(size IN ITEMS 64 128)
    install(FILES ${QUORVANE_LINUX_DIR}/quorvane-${size}.png
            DESTINATION ${icon_dir}/${size}x${size}/apps RENAME ${QUORVANE_APP_ID}.png)
  endforeach()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT "Quorvane developers <quorvane@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/quorvane/quorvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "packs web pages into a firmware image")
# Lines of at most 79 characters, as the control file's long description wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Quorvane packs the web pages of an embedded device and their assets into one"
       "firmware image that the device's web server reads its files from."
       "The package holds the Quorvane window and quorvane-pack, the same packer for"
       "scripts and build systems, which also lists, verifies and extracts images.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those of the shared libraries the programs link (the Qt 6 runtime and
# the C++ library), found by dpkg-shlibdeps, so the package installs on a fresh machine.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# CPack dates every member of the package from SOURCE_DATE_EPOCH, else from now; it reads this
# file when it runs, so a plain `cpack` dates them from the commit.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} @QUORVANE_SOURCE_DATE_EPOCH@)
endif()
]] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)

include(CPack)
