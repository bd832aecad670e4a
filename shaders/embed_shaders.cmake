# Regenerates the copy of these shaders that is built into the binary (the
# renderer's fallback when <asset_root>/shaders/ is missing). Run from the
# repository root after editing a shader:
#   cmake -P shaders/embed_shaders.cmake
get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(GLOB FILES RELATIVE "${CMAKE_CURRENT_LIST_DIR}" "${CMAKE_CURRENT_LIST_DIR}/*.glsl")
list(SORT FILES)
set(OUT "// Generated from shaders/*.glsl by shaders/embed_shaders.cmake: edit those, then rerun it.\n")
foreach(F ${FILES})
  file(READ "${CMAKE_CURRENT_LIST_DIR}/${F}" TEXT)
  string(APPEND OUT "{\"${F}\", R\"GLSL(${TEXT})GLSL\"},\n")
endforeach()
file(WRITE "${ROOT}/platform/render/gl/builtin_shaders.inc" "${OUT}")
