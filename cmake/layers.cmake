# tessaly_layer(<folder under src> DEPENDS <folders>...)
#
# Builds the folder's sources into the library tessaly_<folder, / as _> and
# gives it an include root of its own holding links to just that folder's
# headers. A library sees its own root and, through its dependencies, theirs;
# a header of any other folder is not found.
set(TESSALY_LAYERS "")

function(tessaly_layer folder)
  cmake_parse_arguments(LAYER "" "" "DEPENDS" ${ARGN})
  string(REPLACE "/" "_" name "${folder}")
  set(target tessaly_${name})
  set(root ${CMAKE_BINARY_DIR}/layers/${name})

  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${headers})
    get_filename_component(file_name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${file_name} SYMBOLIC)
  endforeach()

  set(dependencies tessaly_base)
  foreach(dependency ${LAYER_DEPENDS})
    string(REPLACE "/" "_" dependency_name "${dependency}")
    list(APPEND dependencies tessaly_${dependency_name})
  endforeach()

  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${dependencies})
    target_compile_options(${target} PRIVATE ${TESSALY_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${dependencies})
  endif()
  set(TESSALY_LAYERS ${TESSALY_LAYERS} ${target} PARENT_SCOPE)
endfunction()
