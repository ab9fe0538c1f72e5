# Writes the page's service worker (TEMPLATE) into SITE with the list of the page's files (FILES,
# relative to SITE) and a build name made of their contents, so each build that serves other
# files has a worker, and a cache, of its own.
#   cmake -DTEMPLATE=service-worker.js -DSITE=site -DFILES="index.html;whirlix.js" -P service-worker.cmake
set(contents "")
set(quoted "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND contents "${file} ${hash}\n")
  list(APPEND quoted "\"${file}\"")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING "${build}" 0 16 WHIRLIX_BUILD)
list(JOIN quoted ", " WHIRLIX_FILES)
configure_file("${TEMPLATE}" "${SITE}/service-worker.js" @ONLY)
