# cmake -DPAGE=FILE -P promote_headings.cmake: turns the subsections that help2man makes of the
# headings in a program's --help ("Query syntax:", "Exit status:", ...) into sections of their
# own (QUERY SYNTAX, EXIT STATUS), so that they are not shown as parts of OPTIONS.
file(READ "${PAGE}" text)
string(REGEX MATCHALL "\n\\.SS \"[^\"\n]+:\"\n" headings "${text}")
foreach(heading IN LISTS headings)
  string(REGEX REPLACE "\n\\.SS \"([^\"\n]+):\"\n" "\\1" name "${heading}")
  string(TOUPPER "${name}" name)
  string(REPLACE "${heading}" "\n.SH \"${name}\"\n" text "${text}")
endforeach()
file(WRITE "${PAGE}" "${text}")
