# The single-file page: the page with the program's script (its WebAssembly
# inside) in place of its marker, as a script the page runs itself.
#   cmake -DPAGE=index.html -DPROGRAM=motefield.js -DOUT=motefield.html -P single_file_page.cmake
file(READ ${PAGE} page)
file(READ ${PROGRAM} program)
set(marker "<!-- motefield program -->")
string(FIND "${page}" "${marker}" at)
if(at LESS 0)
  message(FATAL_ERROR "${PAGE} has no ${marker}")
endif()
string(TOLOWER "${program}" lower)
string(FIND "${lower}" "</script" closing)
if(NOT closing LESS 0)
  message(FATAL_ERROR "${PROGRAM} holds </script, which would end the page's script early")
endif()
string(REPLACE "${marker}" "<script type=\"text/plain\" id=\"program\">${program}</script>" page
       "${page}")
file(WRITE ${OUT}.part "${page}")
file(RENAME ${OUT}.part ${OUT})
