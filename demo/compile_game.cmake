# Compiles the demo game into the studio's game folder quarnexe/ with the executable compiler:
# the RunMode 6 screen of the real quarn, headless, told by an automation script to create the
# executable from the demo's multi-project list. Called with STUDIO set (the studio folder).
#   cmake -DSTUDIO=build/studio -P demo/compile_game.cmake
if(NOT STUDIO OR NOT EXISTS ${STUDIO}/quarn)
  message(FATAL_ERROR "STUDIO must name a built studio folder (one holding quarn)")
endif()

# The screen works on the list's working copy data/multilev.ini and runmode.ini names the task;
# what the studio held there before is put back afterwards. A noencrypt.txt of the studio's is
# set aside too: the demo game is compiled scrambled, as a game is shipped.
set(kept)
set(touched data/multilev.ini data/curpaths.ini runmode.ini noencrypt.txt)
foreach(name ${touched})
  if(EXISTS ${STUDIO}/${name})
    file(RENAME ${STUDIO}/${name} ${STUDIO}/${name}.before-demo)
    list(APPEND kept ${name})
  endif()
endforeach()
file(COPY_FILE ${STUDIO}/multilev/gemdash.mlv ${STUDIO}/data/multilev.ini)
string(ASCII 13 cr)
file(WRITE ${STUDIO}/runmode.ini "./projects/gemdash/level1.prj${cr}\n6${cr}\n0${cr}\n")
# The seventh button names the game's window title; key X creates the executable, and its
# confirmation box takes its first button.
file(MAKE_DIRECTORY ${STUDIO}/temp)
file(WRITE ${STUDIO}/temp/compile-demo.txt "1 move 520 210\n1 press left\n1 release left\n1 text Gem Dash\n1 tap X\n")
file(REMOVE ${STUDIO}/temp/compile-demo.log)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
          QUARN_SCRIPT=temp/compile-demo.txt QUARN_LOG=temp/compile-demo.log ./quarn
  WORKING_DIRECTORY ${STUDIO}
  RESULT_VARIABLE result
  TIMEOUT 300)

foreach(name ${touched})
  file(REMOVE ${STUDIO}/${name})
endforeach()
foreach(name ${kept})
  file(RENAME ${STUDIO}/${name}.before-demo ${STUDIO}/${name})
endforeach()

set(log "")
if(EXISTS ${STUDIO}/temp/compile-demo.log)
  file(READ ${STUDIO}/temp/compile-demo.log log)
endif()
if(NOT result EQUAL 0 OR NOT log MATCHES "The stand-alone version of the multi-project is in"
   OR log MATCHES "do not compile|cannot be read|does not exist|incomplete")
  message(FATAL_ERROR "the demo game was not compiled (exit status ${result}):\n${log}")
endif()
message(STATUS "The demo game is in ${STUDIO}/quarnexe/")
