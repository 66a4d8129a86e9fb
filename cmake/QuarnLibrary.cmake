# The layers of the source tree, kept by the build.
#
# Every include is written from the repository root ("core/engine_memory.h"). Instead of the
# root itself, each library compiles against an include view: a folder in the build tree that
# holds links to its own source folder and to the folders of the libraries below it, and
# nothing else. An include that reaches up a layer (world/ naming "brain/...") then fails to
# compile, with the missing file in the message, instead of slipping in unnoticed.

set(QUARN_INCLUDE_VIEWS_DIR ${CMAKE_BINARY_DIR}/include-views)

# quarn_include_view(TARGET FOLDER...): compile TARGET against a view of FOLDERs (paths relative
# to the source root, such as "core" or "tools/datagen").
function(quarn_include_view target)
  set(view ${QUARN_INCLUDE_VIEWS_DIR}/${target})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  list(REMOVE_DUPLICATES ARGN)
  foreach(folder ${ARGN})
    # A folder inside another one of the view is seen through its parent's link already.
    set(covered FALSE)
    foreach(other ${ARGN})
      string(FIND "${folder}/" "${other}/" at)
      if(at EQUAL 0 AND NOT folder STREQUAL other)
        set(covered TRUE)
      endif()
    endforeach()
    if(NOT covered)
      get_filename_component(parent ${view}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${view})
  else()
    target_include_directories(${target} PUBLIC ${view})
  endif()
endfunction()

# quarn_library(NAME DEPENDENCIES...): a static library of every *.cpp in the calling folder
# (an interface library while the folder has no sources yet). It sees its own folder and,
# through its quarn_* dependencies, the folders those see: the layers below it.
function(quarn_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  quarn_layer_library(${name} "${sources}" ${ARGN})
endfunction()

# quarn_layer_library(NAME "SOURCES" DEPENDENCIES...): the same with the sources given.
function(quarn_layer_library name sources)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
  file(RELATIVE_PATH own ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(folders ${own})
  foreach(dependency ${ARGN})
    get_property(below GLOBAL PROPERTY QUARN_VIEW_${dependency})
    list(APPEND folders ${below})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_property(GLOBAL PROPERTY QUARN_VIEW_${name} ${folders})
  quarn_include_view(${name} ${folders})
endfunction()
