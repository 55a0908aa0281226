# The CMake package a firmware build finds Quorvane by, installed and in this build folder
# (-DQuorvane_DIR=<build folder>). Included after Packaging.cmake, whose install rule for
# quorvane-pack puts it in the QuorvaneTargets export set.

include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

# share/cmake rather than the multiarch lib/<triplet>/cmake: the packer runs on the build host,
# and the build of a device, whose library architecture is not the host's, searches only the
# first of the two.
set(QUORVANE_PACKAGE_DIR ${CMAKE_INSTALL_DATADIR}/cmake/Quorvane)

# ARCH_INDEPENDENT for the same reason: a build for a 32-bit device uses the 64-bit packer.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuorvaneConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion
                                 ARCH_INDEPENDENT)
foreach(file IN ITEMS QuorvaneConfig.cmake QuorvaneImage.cmake)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${file} ${PROJECT_BINARY_DIR}/${file} COPYONLY)
endforeach()
export(EXPORT QuorvaneTargets NAMESPACE Quorvane::
       FILE ${PROJECT_BINARY_DIR}/QuorvaneTargets.cmake)

install(EXPORT QuorvaneTargets NAMESPACE Quorvane:: DESTINATION ${QUORVANE_PACKAGE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/QuorvaneConfig.cmake
              ${PROJECT_SOURCE_DIR}/cmake/QuorvaneImage.cmake
              ${PROJECT_BINARY_DIR}/QuorvaneConfigVersion.cmake
        DESTINATION ${QUORVANE_PACKAGE_DIR})
