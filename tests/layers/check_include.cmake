# Compiles a one-line source against a library's include view and checks the outcome.
# -DCOMPILER=... -DROOT=<source root> -DVIEW=<include view folder> -DHEADER=<include path>
# -DEXPECT=pass|fail -DWORK=<folder>
if(NOT EXISTS ${ROOT}/${HEADER})
  message(FATAL_ERROR "${HEADER} is not in the source tree: the case no longer tests anything")
endif()
file(MAKE_DIRECTORY ${WORK})
string(MAKE_C_IDENTIFIER "${HEADER}" stem)
set(source ${WORK}/${stem}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${VIEW} ${source}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT STREQUAL "fail")
  # GCC says "HEADER: No such file or directory", clang "'HEADER' file not found".
  string(FIND "${err}" "${HEADER}: No such file" gccMissing)
  string(FIND "${err}" "'${HEADER}' file not found" clangMissing)
  if(status EQUAL 0 OR (gccMissing EQUAL -1 AND clangMissing EQUAL -1))
    message(FATAL_ERROR "${HEADER} was reachable through ${VIEW}: a layer could include it\n${err}")
  endif()
elseif(EXPECT STREQUAL "pass" AND NOT status EQUAL 0)
  message(FATAL_ERROR "${HEADER} did not compile through ${VIEW}:\n${err}")
endif()
