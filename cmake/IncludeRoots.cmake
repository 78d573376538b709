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
