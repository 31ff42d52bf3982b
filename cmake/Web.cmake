# The browser build: lather.js and lather.wasm from the link, with cmake/web/shell.html as the page.
# scripts/web-package.py then lays out the site (build/web/site): the files named by their hashes,
# the game's files in packages (the first for the start-up, the menu and the first cutting level,
# the rest fetched after the first frame), the service worker and the web app manifest. Saves live
# in IndexedDB, mounted at /saves (see the page).
set(web_shell ${CMAKE_SOURCE_DIR}/cmake/web/shell.html)
set_target_properties(lather PROPERTIES SUFFIX ".html" LINK_DEPENDS "${web_shell}")
target_link_options(lather PRIVATE
  --shell-file ${web_shell}
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sTOTAL_STACK=4MB
  -sENVIRONMENT=web
  # The page writes the packages' files in itself.
  -sFORCE_FILESYSTEM=1
  -sMINIFY_HTML=0
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','addRunDependency','removeRunDependency']"
  $<$<CONFIG:Release>:-Oz>)
