# quorvane_add_image(<target> [OUTPUT <file>] [STRICT] FILES <file>...)
# quorvane_add_image(<target> LIST <file> [OUTPUT <file>] [STRICT])
#
# Adds <target>, built by default, that packs the FILES in the order given, or the files the
# list file LIST names, into the image OUTPUT with Quorvane::quorvane-pack, each under its base
# name. Relative FILES and a relative LIST are taken from the calling source folder, the
# relative paths inside LIST from the list's own folder, a relative OUTPUT from the calling
# binary folder; OUTPUT defaults to a.bin there. The image is made again when a listed file,
# the list or the packer changes, and only then; a change of the list file configures the build
# again, so that the files it names now are the ones depended on. A list the packer refuses
# fails the build with the packer's message and leaves no image behind. With STRICT, so does a
# page or stylesheet that refers to a file the image would not hold (quorvane-pack check
# --strict, which also shows the layout in the build log). The image's full path is <target>'s
# QUORVANE_IMAGE_FILE property and the variable <target>_IMAGE in the calling scope.
function(quorvane_add_image target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "STRICT" "OUTPUT;LIST" "FILES")
  if(DEFINED arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR
            "quorvane_add_image(${target}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if("LIST" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "quorvane_add_image(${target}): LIST names no file")
  elseif(DEFINED arg_LIST AND DEFINED arg_FILES)
    message(FATAL_ERROR "quorvane_add_image(${target}): give FILES or LIST, not both")
  elseif(NOT DEFINED arg_FILES AND NOT DEFINED arg_LIST)
    # The packer refuses an empty list; saying so here names the call that made it.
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
  set(inputs ${files})
  if(DEFINED arg_LIST)
    cmake_path(ABSOLUTE_PATH arg_LIST BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
               OUTPUT_VARIABLE list)
    if(NOT EXISTS "${list}" OR IS_DIRECTORY "${list}")
      message(FATAL_ERROR "quorvane_add_image(${target}): LIST ${arg_LIST} was not found")
    endif()
    # The packer reads the list itself; what is read here is only what the image depends on.
    set(files -T "${list}")
    set(inputs "${list}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list}")
    _quorvane_listed_files("${list}" listed)
    foreach(file IN LISTS listed)
      # A listed file that is not there yet is the packer's to report: a dependency on it would
      # fail the build without the packer's message. The build looks for it instead, and
      # configures again, depending on it, once it is there.
      if(EXISTS "${file}")
        list(APPEND inputs "${file}")
      else()
        file(GLOB found CONFIGURE_DEPENDS "${file}")
      endif()
    endforeach()
  endif()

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
    DEPENDS ${inputs} "$<TARGET_FILE:Quorvane::quorvane-pack>"
    COMMENT "Packing the web image ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${output}")
  set_target_properties(${target} PROPERTIES QUORVANE_IMAGE_FILE "${output}")
  set(${target}_IMAGE "${output}" PARENT_SCOPE)
endfunction()

# The files the list file <list> names, as the packer reads them: blank lines and "#" lines
# skipped, relative paths taken from the list's folder. A line the packer refuses is left to it,
# so that the build fails with its message and the line's number.
function(_quorvane_listed_files list out)
  cmake_path(GET list PARENT_PATH folder)
  file(STRINGS "${list}" lines ENCODING UTF-8)
  set(listed "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*$" OR line MATCHES "^#")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH line BASE_DIRECTORY "${folder}" NORMALIZE)
    list(APPEND listed "${line}")
  endforeach()
  set(${out} "${listed}" PARENT_SCOPE)
endfunction()
