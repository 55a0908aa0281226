# Stages the Windows programs as they ship and packs the portable zip, so that two builds of
# one commit give the same bytes: each program stripped, the readme with CRLF line ends, every
# file dated from the commit and readable by all, the zip's entries in a fixed order with no
# time but that one and no owner. Run as a script:
#   cmake -DSTRIP=<strip> -DSTAGE=<folder> -DEPOCH=<seconds> -DREADME=<README.txt>
#         -DPROGRAMS=<exe;...> [-DZIP_PROGRAM=<zip> -DZIP=<file.zip>] -P WindowsRelease.cmake
foreach(variable IN ITEMS STRIP STAGE EPOCH README PROGRAMS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "WindowsRelease.cmake needs -D${variable}=...")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${status}")
  endif()
endfunction()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
set(files)
foreach(program IN LISTS PROGRAMS)
  get_filename_component(name ${program} NAME)
  run(${STRIP} --strip-all -o ${STAGE}/${name} ${program})
  list(APPEND files ${name})
endforeach()
file(READ ${README} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${STAGE}/README.txt "${text}")
list(APPEND files README.txt)
list(SORT files)

foreach(name IN LISTS files)
  file(CHMOD ${STAGE}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  run(touch -d @${EPOCH} ${STAGE}/${name})
endforeach()

if(DEFINED ZIP)
  # zip writes local times: read in UTC, they are the commit's wherever the zip is made.
  get_filename_component(parent ${STAGE} DIRECTORY)
  get_filename_component(folder ${STAGE} NAME)
  list(TRANSFORM files PREPEND ${folder}/)
  file(REMOVE ${ZIP})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -X -D -q -9 ${ZIP} ${files}
                  WORKING_DIRECTORY ${parent} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ZIP_PROGRAM} ${ZIP}: ${status}")
  endif()
endif()
