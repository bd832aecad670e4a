# Writes a folder's *.glsl as {"file", R"GLSL(text)GLSL"} entries, the copy
# of its shaders built into a binary. Run from the repository root after
# editing a shader of this folder, it regenerates the renderer's own copy
# (its fallback when <asset_root>/shaders/ is missing):
#   cmake -P shaders/embed_shaders.cmake
# The build runs it with -DSHADER_DIR=<folder> -DOUT=<file> for the game's
# effect shaders (game/shaders/).
get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT DEFINED SHADER_DIR)
  set(SHADER_DIR "${CMAKE_CURRENT_LIST_DIR}")
endif()
if(NOT DEFINED OUT)
  set(OUT "${ROOT}/platform/render/gl/builtin_shaders.inc")
endif()
file(RELATIVE_PATH FROM "${ROOT}" "${SHADER_DIR}")
file(GLOB FILES RELATIVE "${SHADER_DIR}" "${SHADER_DIR}/*.glsl")
list(SORT FILES)
set(TEXT_OUT "// Generated from ${FROM}/*.glsl by shaders/embed_shaders.cmake: edit those, then rerun it.\n")
foreach(F ${FILES})
  file(READ "${SHADER_DIR}/${F}" TEXT)
  string(APPEND TEXT_OUT "{\"${F}\", R\"GLSL(${TEXT})GLSL\"},\n")
endforeach()
file(WRITE "${OUT}" "${TEXT_OUT}")
