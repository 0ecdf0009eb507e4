# Checks that a document quotes the project's files as they are: every fenced block that follows
# a line naming a file in backticks and ending in a colon, such as
#
#   `examples/tutorial/step1_show.cpp`:
#   ```cpp
#   int main() {
#   ```
#
# must appear, exactly, in that file. A document that quotes no file fails too.
#   cmake -D DOCUMENT=<markdown file> -D SOURCE_DIR=<project folder> -P ArborixCheckQuotes.cmake
cmake_minimum_required(VERSION 3.22)
file(READ ${DOCUMENT} rest)
file(RELATIVE_PATH shown ${SOURCE_DIR} ${DOCUMENT})
set(quotes 0)
set(faults "")
while(TRUE)
  string(FIND "${rest}" "\n`" at)
  if(at EQUAL -1)
    break()
  endif()
  math(EXPR at "${at} + 2")
  string(SUBSTRING "${rest}" ${at} -1 rest)
  # A quote: the name, then a colon at the end of the line, then the opening fence.
  string(FIND "${rest}" "`:\n```" name_end)
  string(FIND "${rest}" "\n" line_end)
  if(name_end EQUAL -1 OR NOT name_end LESS line_end)
    continue()
  endif()
  string(SUBSTRING "${rest}" 0 ${name_end} quoted_file)
  math(EXPR fence "${name_end} + 3")
  string(SUBSTRING "${rest}" ${fence} -1 rest)
  string(FIND "${rest}" "\n" body_start)
  math(EXPR body_start "${body_start} + 1")
  string(SUBSTRING "${rest}" ${body_start} -1 rest)
  string(FIND "${rest}" "```" body_end)
  if(body_end EQUAL -1)
    string(APPEND faults "${shown}: the quote of ${quoted_file} has no closing fence\n")
    break()
  endif()
  string(SUBSTRING "${rest}" 0 ${body_end} body)
  string(SUBSTRING "${rest}" ${body_end} -1 rest)
  math(EXPR quotes "${quotes} + 1")
  if(NOT EXISTS ${SOURCE_DIR}/${quoted_file})
    string(APPEND faults "${shown} quotes ${quoted_file}, which does not exist; name a file of the project\n")
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${quoted_file} text)
  string(FIND "${text}" "${body}" found)
  if(found EQUAL -1)
    string(APPEND faults "${shown} quotes ${quoted_file}, which does not hold these lines; copy them from the file "
                         "again:\n${body}\n")
  endif()
endwhile()
if(quotes EQUAL 0)
  string(APPEND faults "${shown} quotes no file; name each quoted file on the line before its block\n")
endif()
if(faults)
  message(FATAL_ERROR "\n${faults}")
endif()
message(STATUS "${shown}: ${quotes} quotes, each as its file holds it")
