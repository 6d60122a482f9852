# Writes the files that describe the finished site (cmake -DSITE=folder -P site_files.cmake):
# site_sizes.js, the sizes of the files that page.js downloads, for its progress bar, since a
# compressed response does not say how large its content is; and sw.js from sw.js.in, with the
# list of the site's files and a version made of their contents, so that each build's worker
# keeps a cache of its own.
file(SIZE ${SITE}/sternregen.data data_size)
file(SIZE ${SITE}/sternregen.wasm wasm_size)
file(WRITE ${SITE}/site_sizes.js
    "var siteSizes = { 'sternregen.data': ${data_size}, 'sternregen.wasm': ${wasm_size} };\n")

# KEPT lists, with commas, the files the worker keeps besides the page, which it keeps as ./
# (the folder's address).
string(REPLACE "," ";" KEPT "${KEPT}")
set(hashes "")
set(quoted "'./'")
foreach(name ${KEPT})
    file(SHA256 ${SITE}/${name} hash)
    string(APPEND hashes "${name} ${hash}\n")
    string(APPEND quoted ", '${name}'")
endforeach()
file(SHA256 ${SITE}/index.html hash)
string(APPEND hashes "index.html ${hash}\n")
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES ${quoted})
configure_file(${CMAKE_CURRENT_LIST_DIR}/sw.js.in ${SITE}/sw.js @ONLY)
