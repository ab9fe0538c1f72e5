# Writes the page's copy of docs/whirlix.html (FROM) to TO: the same page, but for what "*" does,
# which in the web page is to offer test.gif as a download. Stops the build when FROM no longer
# has the desktop programs' line, so that the page's copy never keeps the desktop's words.
#   cmake -DFROM=docs/whirlix.html -DTO=site/docs/whirlix.html -P page-docs.cmake
set(desktop "<li><b>*</b>: save the picture as test.gif in the current folder.</li>")
set(page "<li><b>*</b>: offer the picture for download as test.gif.</li>")
file(READ "${FROM}" text)
string(FIND "${text}" "${desktop}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${FROM} has no line \"${desktop}\" to give the page's words for \"*\"")
endif()
string(REPLACE "${desktop}" "${page}" text "${text}")
file(WRITE "${TO}" "${text}")
