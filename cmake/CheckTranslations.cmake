# Fails when the translation TS misses a text of SOURCES, keeps one they no
# longer have, or leaves one untranslated. Runs lupdate on a copy in WORK,
# so the repository's file is never touched.
#   cmake -DLUPDATE=... -DTS=... -DSOURCES=a|b -DINCLUDE=... -DOPTIONS=a|b -DWORK=... -P CheckTranslations.cmake
string(REPLACE "|" ";" SOURCES "${SOURCES}")
string(REPLACE "|" ";" OPTIONS "${OPTIONS}")
get_filename_component(name "${TS}" NAME)
set(copy "${WORK}/${name}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY_FILE "${TS}" "${copy}")
execute_process(COMMAND "${LUPDATE}" -silent -I "${INCLUDE}" ${OPTIONS} ${SOURCES} -ts "${copy}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "lupdate failed on ${copy}")
endif()
file(READ "${TS}" kept)
file(READ "${copy}" current)
if(NOT kept STREQUAL current)
  message(FATAL_ERROR "${TS} does not hold the program's current texts; compare it with ${copy}, "
                      "or run \"cmake --build BUILD --target update_translations\" and translate what is new.")
endif()
string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"unfinished\"" unfinished "${kept}")
if(unfinished)
  message(FATAL_ERROR "${TS} leaves texts untranslated:\n${unfinished}")
endif()
