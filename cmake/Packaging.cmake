# What `cmake --install` puts where, and the Debian package CPack builds from the same rules.
# Included at the end of the top-level list, once every target exists.

include(GNUInstallDirs)

set(QUORVANE_LINUX_DIR ${PROJECT_SOURCE_DIR}/res/linux)

install(TARGETS quorvane-pack EXPORT QuorvaneTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# quorvane-pack serve's program, which quorvane-pack finds from its own folder.
install(TARGETS quorvane-serve RUNTIME DESTINATION ${QUORVANE_SERVE_DIR})

# Manual pages and the changelog are installed gzip-compressed, as Debian's policy asks; man
# reads both forms. The window's page only where the window is built.
# The package's documents are found under its name (GNUInstallDirs would name the project).
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
set(compressed quorvane-pack.1)
if(TARGET Quorvane)
  list(APPEND compressed Quorvane.1)
endif()
list(APPEND compressed changelog)
find_program(QUORVANE_GZIP gzip)
foreach(name IN LISTS compressed)
  if(QUORVANE_GZIP)
    set(installed ${PROJECT_BINARY_DIR}/linux/${name}.gz)
    add_custom_command(
      OUTPUT ${installed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/linux
      COMMAND ${CMAKE_COMMAND} -E copy ${QUORVANE_LINUX_DIR}/${name}
              ${PROJECT_BINARY_DIR}/linux/${name}
      # -n keeps the source's name and time out of the header, so builds are reproducible.
      COMMAND ${QUORVANE_GZIP} -9nf ${PROJECT_BINARY_DIR}/linux/${name}
      DEPENDS ${QUORVANE_LINUX_DIR}/${name}
      COMMENT "Compressing ${name}"
      VERBATIM)
    list(APPEND compressed_files ${installed})
  else()
    set(installed ${QUORVANE_LINUX_DIR}/${name})
  endif()
  if(name STREQUAL changelog)
    install(FILES ${installed} DESTINATION ${doc_dir})
  else()
    install(FILES ${installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
if(compressed_files)
  add_custom_target(quorvane_compressed_docs ALL DEPENDS ${compressed_files})
endif()
# The licence in the machine-readable form Debian reads, and the one lintian finding that is
# lintian's mistake, with the reason in the file.
install(FILES ${QUORVANE_LINUX_DIR}/copyright DESTINATION ${doc_dir})
install(FILES ${QUORVANE_LINUX_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quorvane)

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
