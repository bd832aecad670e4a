# The web build's page: catrun.js and catrun.wasm, the game's data packed
# beside them in catrun.data (downloaded with a progress the page shows as
# its loading bar), and our own index.html. Built by tools/web.sh.
set(WEB_PACK)
foreach(folder ${CATRUN_DATA_FOLDERS})
  list(APPEND WEB_PACK "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/${folder}@/data/${folder}")
endforeach()
foreach(folder ${CATRUN_GENERATED_FOLDERS})
  list(APPEND WEB_PACK "SHELL:--preload-file ${CMAKE_BINARY_DIR}/assets/${folder}@/data/${folder}")
endforeach()
target_link_options(catrun PRIVATE
  ${WEB_PACK} "SHELL:--exclude-file *.cmake"
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -lidbfs.js
  "-sEXPORTED_FUNCTIONS=_main,_catrun_run_script,_catrun_page_hidden,_catrun_read"
  "-sEXPORTED_RUNTIME_METHODS=FS,ccall")
# Packed data is read at link time: a changed scene or asset links again.
file(GLOB_RECURSE WEB_DATA_FILES CONFIGURE_DEPENDS scenes/* translations/* materials/* shaders/*)
set_property(TARGET catrun APPEND PROPERTY LINK_DEPENDS ${WEB_DATA_FILES} ${CMAKE_BINARY_DIR}/assets/.stamp)
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
