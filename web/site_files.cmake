# Writes the files that describe the finished site (cmake -DSITE=folder -P site_files.cmake):
# site_sizes.js, the sizes of the files that page.js downloads, for its progress bar, since a
# compressed response does not say how large its content is; and sw.js from sw.js.in, with the
# list of the site's files and a version made of their contents, so that each build's worker
# keeps a cache of its own.
# Two builds of one commit are the same site: sternregen.js names the data file as the link saw
# it, a path of the build's folder, where the page loads it by its name alone, and gives it a
# random id, which only a cache of the packager's own (unused here) reads; the id becomes the
# file's hash.
file(SHA256 ${SITE}/sternregen.data data_hash)
file(READ ${SITE}/sternregen.js program)
string(REGEX REPLACE "\"package_uuid\":\"[^\"]*\"" "\"package_uuid\":\"${data_hash}\"" program "${program}")
string(REPLACE "\"${SITE}/sternregen.data\"" "\"sternregen.data\"" program "${program}")
string(REPLACE "\"datafile_${SITE}/sternregen.data\"" "\"datafile_sternregen.data\"" program "${program}")
file(WRITE ${SITE}/sternregen.js "${program}")

file(SIZE ${SITE}/sternregen.data data_size)
file(SIZE ${SITE}/sternregen.wasm wasm_size)
file(WRITE ${SITE}/site_sizes.js
    "var siteSizes = { 'sternregen.data': ${data_size}, 'sternregen.wasm': ${wasm_size} };\n")

# KEPT lists, with commas, the files the worker keeps besides the page, which it keeps as ./
# (the folder's address). Each goes into sw.js with its SHA-256, which the worker checks.
string(REPLACE "," ";" KEPT "${KEPT}")
file(SHA256 ${SITE}/index.html page_hash)
set(hashes "")
set(listed "{ url: './', sha256: '${page_hash}' }")
foreach(name ${KEPT})
    file(SHA256 ${SITE}/${name} hash)
    string(APPEND hashes "${name} ${hash}\n")
    string(APPEND listed ",\n  { url: '${name}', sha256: '${hash}' }")
endforeach()
string(APPEND hashes "index.html ${page_hash}\n")
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES "\n  ${listed},\n")
configure_file(${CMAKE_CURRENT_LIST_DIR}/sw.js.in ${SITE}/sw.js @ONLY)
