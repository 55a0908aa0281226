# find_package(Quorvane): the packer as the imported executable Quorvane::quorvane-pack, and
# quorvane_add_image() to make an image from a build.
include("${CMAKE_CURRENT_LIST_DIR}/QuorvaneTargets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/QuorvaneImage.cmake")
