# Writes the page's copy of docs/whirlix.html (FROM) to TO: the same page, but for what the page
# does its own way: "*" offers test.gif as a download, Alt+R or the Record control records (the
# browser keeps Ctrl+R for itself), and Ctrl+C copies a PNG unless text is selected. Stops the build when FROM no longer has a desktop line, so that the page's copy
# never keeps the desktop's words.
#   cmake -DFROM=docs/whirlix.html -DTO=site/docs/whirlix.html -P page-docs.cmake
set(desktop0 "<li><b>*</b>: save the picture as test.gif in the current folder.</li>")
set(page0 "<li><b>*</b>: offer the picture for download as test.gif.</li>")
set(desktop1 "<li><b>Ctrl+R</b>: record the figure spinning on from the picture shown into whirlix.gif, beside test.gif; the caption shows how far it is, and <b>Escape</b> stops it.</li>")
set(page1 "<li><b>Alt+R</b> or the <b>Record</b> control beneath the links: record the figure spinning on from the picture shown, offered for download as whirlix.gif; the control and the caption show how far it is, and the control (then <b>Cancel</b>) or <b>Escape</b> stops it. The figure spins on meanwhile.</li>")
set(desktop2 "<li><b>Ctrl+C</b>: copy the picture shown to the clipboard.</li>")
set(page2 "<li><b>Ctrl+C</b> (<b>Cmd+C</b> on a Mac): copy the picture shown to the clipboard as a PNG; with text of the page selected, that text instead.</li>")
file(READ "${FROM}" text)
foreach(n RANGE 2)
  string(FIND "${text}" "${desktop${n}}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${FROM} has no line \"${desktop${n}}\" to give the page's words for")
  endif()
  string(REPLACE "${desktop${n}}" "${page${n}}" text "${text}")
endforeach()
file(WRITE "${TO}" "${text}")
