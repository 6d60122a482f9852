# Writes site_sizes.js into the finished site (cmake -DSITE=folder -P site_sizes.cmake): the
# sizes of the files that page.js downloads, for its progress bar, since a compressed response
# does not say how large its content is.
file(SIZE ${SITE}/sternregen.data data_size)
file(SIZE ${SITE}/sternregen.wasm wasm_size)
file(WRITE ${SITE}/site_sizes.js
    "var siteSizes = { 'sternregen.data': ${data_size}, 'sternregen.wasm': ${wasm_size} };\n")
