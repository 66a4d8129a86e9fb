# The generator must refuse a missing font with a non-zero status and say what to install.
# Called by ctest with GENERATOR and WORK set.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${GENERATOR} ${WORK} --font ${WORK}/none.ttf RESULT_VARIABLE result ERROR_VARIABLE error)
if(result EQUAL 0)
  message(FATAL_ERROR "quarn_datagen reported success without a font")
endif()
if(NOT error MATCHES "font file not found: .*none\\.ttf.*fonts-liberation")
  message(FATAL_ERROR "unclear message for a missing font: ${error}")
endif()
if(EXISTS ${WORK}/data)
  message(FATAL_ERROR "quarn_datagen wrote into the studio folder before failing")
endif()
