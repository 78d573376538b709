# cipovar_include_root(<target>)
# Gives a library of src/ an include root that holds its own folder and nothing else, at the
# folder's path below src/: "board/BoardLink.h" is found by the board library and by whatever
# links it, and "tv/View.h" is not found in a folder that does not link the framework. So an
# include that crosses the layers without the link the layer rules allow does not compile. The
# root is a folder in the build tree with a symbolic link to the source folder.
function(cipovar_include_root target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" root_name ${folder})
  set(root ${PROJECT_BINARY_DIR}/include-roots/${root_name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# cipovar_export_include_roots(<file>)
# Writes, at generate time, one line per library and program below src/: the target, its folder
# below src/ and every include folder its compiles see (its own and those its links hand on),
# separated by tabs and semicolons. The layer test compares the roots with the layer table, so a
# PUBLIC link that hands a folder on to a library that may not use it is found even when no
# source includes it yet.
function(cipovar_export_include_roots file)
  set(lines "")
  get_property(pending DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  while(pending)
    list(POP_FRONT pending directory)
    get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${children})
    if(NOT directory MATCHES "^${PROJECT_SOURCE_DIR}/src(/|$)")
      continue()
    endif()
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${directory})
        string(APPEND lines
               "${target}\t${folder}\t$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>\n")
      endif()
    endforeach()
  endwhile()
  file(GENERATE OUTPUT ${file} CONTENT "${lines}")
endfunction()
