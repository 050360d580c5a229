# ostrovel_include_root(<target> <folder>...)
#
# Gives <target> an include root of its own: build/include/<target>/ holding links to the named source folders
# (paths from the source root, such as engine/scene) and nothing else. Headers keep their spelling from the source
# root ("engine/scene/Node.h"), but a library sees only its own folders and, through what it links, those of the
# libraries below it, so an include from a higher layer does not compile.
function(ostrovel_include_root target)
  set(_root "${CMAKE_BINARY_DIR}/include/${target}")
  file(REMOVE_RECURSE "${_root}")
  foreach(_folder IN LISTS ARGN)
    get_filename_component(_parent "${_root}/${_folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${_parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${_folder}" "${_root}/${_folder}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC "${_root}")
endfunction()

# The .cpp files of the named source folders.
function(ostrovel_sources out)
  set(_all "")
  foreach(_folder IN LISTS ARGN)
    file(GLOB _found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${_folder}/*.cpp")
    list(APPEND _all ${_found})
  endforeach()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()
