# The browser build's page: lather.html (the shell below), lather.js, lather.wasm and lather.data,
# the packed scenes, generated assets and interface fonts, downloaded with a progress bar before
# the game starts. Saves live in IndexedDB, mounted at /saves (see cmake/web/shell.html).
set(web_shell ${CMAKE_SOURCE_DIR}/cmake/web/shell.html)
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_target_properties(lather PROPERTIES SUFFIX ".html"
  LINK_DEPENDS "${web_shell};${web_content};${LATHER_ASSETS_DIR}/.contentgen.stamp")
target_link_options(lather PRIVATE
  --shell-file ${web_shell}
  # The files keep the paths an install has: share/lather beside the program, with its fonts.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/share/lather/content"
  "SHELL:--preload-file ${LATHER_ASSETS_DIR}@/share/lather/generated"
  "SHELL:--exclude-file *.contentgen.stamp"
  "SHELL:--preload-file ${LATHER_FONT_DejaVuSans_ttf}@/share/lather/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${LATHER_FONT_DejaVuSans_Bold_ttf}@/share/lather/fonts/DejaVuSans-Bold.ttf"
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sTOTAL_STACK=4MB
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  -sMINIFY_HTML=0
  # The packed files stay compressed in memory and are unpacked a piece at a time as they are read.
  -sLZ4=1
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS']"
  $<$<CONFIG:Release>:-O3>)
