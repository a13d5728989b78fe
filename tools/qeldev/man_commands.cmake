# Writes help2man's include file with a section per qeldev command: the command's own
# --help, then its examples from man_examples.txt, so the page never drifts from the tool.
# cmake -DQELDEV=... -DEXAMPLES=... -DOUTPUT=... -P man_commands.cmake

# roff text of plain lines: backslashes escaped, and no line taken for a request.
function(roff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${QELDEV} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qeldev --help failed")
endif()
# The commands: the first word of each line after "Subcommands:".
string(REGEX REPLACE ".*\nSubcommands:\n" "" listed "${help}")
string(REGEX MATCHALL "(^|\n)  [a-z]+" commands "${listed}")
file(STRINGS ${EXAMPLES} examples REGEX "^[a-z]+\t")

set(page "[COMMANDS]\n")
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  execute_process(COMMAND ${QELDEV} ${command} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "qeldev ${command} --help failed")
  endif()
  roff_text("${usage}" usage)
  string(APPEND page ".SS ${command}\n.nf\n${usage}.fi\n")
  set(shown "")
  foreach(example IN LISTS examples)
    if(example MATCHES "^${command}\t(.*)$")
      roff_text("${CMAKE_MATCH_1}" line)
      string(APPEND shown "  ${line}\n")
    endif()
  endforeach()
  if(shown STREQUAL "")
    message(FATAL_ERROR "man_examples.txt has no example of qeldev ${command}")
  endif()
  string(APPEND page "Examples:\n.nf\n${shown}.fi\n")
endforeach()
file(WRITE ${OUTPUT} "${page}")
