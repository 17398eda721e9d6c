# The door directory the game runs from (DOOR_DIR): data compiled from data/src, checked,
# screens and their archives, and the program.

file(GLOB_RECURSE DOOR_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/src/*)
set(DOOR_STAMP ${CMAKE_BINARY_DIR}/door.stamp)

# The screens of each archive as they will lie in DOOR_DIR: the pictures of data/src/screens,
# and for ANSI and plain text also the view screens made from each map.
file(GLOB DOOR_MAP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/src/maps/MAPS[0-9][0-9][0-9][0-9].txt)
file(GLOB DOOR_SCREEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/src/screens/*)
set(door_archive_commands)
foreach(kind RIP ANS ASC)
  set(files)
  foreach(screen ${DOOR_SCREEN_SOURCES})
    get_filename_component(name ${screen} NAME)
    get_filename_component(ext ${screen} LAST_EXT)
    string(TOUPPER "${ext}" ext)
    if(ext STREQUAL ".${kind}")
      list(APPEND files ${DOOR_DIR}/${name})
    endif()
  endforeach()
  if(NOT kind STREQUAL "RIP")
    foreach(map ${DOOR_MAP_SOURCES})
      get_filename_component(base ${map} NAME_WE)
      string(TOUPPER ${base} base)
      list(APPEND files ${DOOR_DIR}/${base}.${kind})
    endforeach()
  endif()
  if(TARGET thrnwds-archive AND files)
    list(APPEND door_archive_commands COMMAND thrnwds-archive ${DOOR_DIR}/THRN${kind}.ART ${files})
  elseif(TARGET thrnwds-archive)
    # No pictures of this kind yet: an empty archive, so a caller falls through to the next form.
    list(APPEND door_archive_commands
      COMMAND ${CMAKE_COMMAND} -E rm -f ${DOOR_DIR}/THRN${kind}.ART
      COMMAND ${CMAKE_COMMAND} -E touch ${DOOR_DIR}/THRN${kind}.ART)
  endif()
endforeach()

set(door_program_commands)
set(door_depends thrnwds-data)
if(TARGET thrnwds AND CMAKE_OBJCOPY)
  # The program ships stripped; its debug information stays in the build, beside it, for
  # reading a sysop's crash report (gdb finds it by the debug link). The rename lets a
  # running copy keep its own.
  set(door_debug ${CMAKE_BINARY_DIR}/thrnwds.debug)
  list(APPEND door_program_commands
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:thrnwds> ${door_debug}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${door_debug} $<TARGET_FILE:thrnwds> ${DOOR_DIR}/.thrnwds.new
    COMMAND ${CMAKE_COMMAND} -E rename ${DOOR_DIR}/.thrnwds.new ${DOOR_DIR}/thrnwds)
  list(APPEND door_depends thrnwds)
elseif(TARGET thrnwds)
  list(APPEND door_program_commands COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:thrnwds> ${DOOR_DIR}/)
  list(APPEND door_depends thrnwds)
endif()
if(TARGET thrnwds-archive)
  list(APPEND door_depends thrnwds-archive)
endif()

add_custom_command(
  OUTPUT ${DOOR_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DOOR_DIR}
  COMMAND thrnwds-data build ${CMAKE_SOURCE_DIR}/data/src ${DOOR_DIR}
  COMMAND thrnwds-data validate ${DOOR_DIR}
  ${door_archive_commands}
  ${door_program_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${DOOR_STAMP}
  DEPENDS ${DOOR_DATA_SOURCES} ${door_depends}
  COMMENT "Building the door directory ${DOOR_DIR}"
  VERBATIM)
add_custom_target(door ALL DEPENDS ${DOOR_STAMP})

# Process tests need a complete door directory; the test targets are made after this
# file is read, so the dependencies are added at the end of the directory.
function(thrnwds_tests_need_door)
  foreach(suite platform igm_sdk forest tools process)
    if(TARGET tests_${suite})
      add_dependencies(tests_${suite} door)
    endif()
  endforeach()
  if(TARGET tests_tools)
    target_compile_definitions(tests_tools PRIVATE THRNWDS_DATA_BIN="$<TARGET_FILE:thrnwds-data>")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL thrnwds_tests_need_door)
