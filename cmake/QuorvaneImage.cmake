# quorvane_add_image(<target> [OUTPUT <file>] [STRICT] FILES <file>...)
#
# Adds <target>, built by default, that packs the FILES in the order given into the image
# OUTPUT with Quorvane::quorvane-pack, each under its base name. Relative FILES are taken from
# the calling source folder, a relative OUTPUT from the calling binary folder; OUTPUT defaults
# to a.bin there. The image is made again when a listed file, the list or the packer changes,
# and only then. A list the packer refuses fails the build with the packer's message and leaves
# no image behind. With STRICT, so does a page or stylesheet that refers to a file the image
# would not hold (quorvane-pack check --strict, which also shows the layout in the build log). The image's full path is <target>'s QUORVANE_IMAGE_FILE property and the
# variable <target>_IMAGE in the calling scope.
function(quorvane_add_image target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "STRICT" "OUTPUT" "FILES")
  if(DEFINED arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR
            "quorvane_add_image(${target}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  # The packer refuses an empty list; saying so here names the call that made it.
  if(NOT DEFINED arg_FILES)
    message(FATAL_ERROR "quorvane_add_image(${target}): FILES names no file")
  endif()
  if("OUTPUT" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "quorvane_add_image(${target}): OUTPUT names no file")
  elseif(NOT DEFINED arg_OUTPUT)
    set(arg_OUTPUT a.bin)
  endif()

  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE
             OUTPUT_VARIABLE output)
  set(files "")
  foreach(file IN LISTS arg_FILES)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    list(APPEND files "${file}")
  endforeach()

  set(make_folder "")
  cmake_path(GET output PARENT_PATH output_folder)
  if(NOT output_folder STREQUAL CMAKE_CURRENT_BINARY_DIR)
    set(make_folder COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_folder}")
  endif()

  set(check_references "")
  if(arg_STRICT)
    set(check_references COMMAND Quorvane::quorvane-pack check --strict ${files})
  endif()

  add_custom_command(
    OUTPUT "${output}"
    # The packer keeps an existing image when it refuses the list; removing it first leaves no
    # image that would make the next build think the refused list was packed.
    COMMAND "${CMAKE_COMMAND}" -E rm -f "${output}"
    ${make_folder}
    ${check_references}
    COMMAND Quorvane::quorvane-pack create -o "${output}" ${files}
    DEPENDS ${files} "$<TARGET_FILE:Quorvane::quorvane-pack>"
    COMMENT "Packing the web image ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${output}")
  set_target_properties(${target} PROPERTIES QUORVANE_IMAGE_FILE "${output}")
  set(${target}_IMAGE "${output}" PARENT_SCOPE)
endfunction()
