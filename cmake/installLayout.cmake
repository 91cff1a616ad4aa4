# What `cmake --install build --prefix PREFIX` puts where. The program finds its converter
# and data relative to itself (PREFIX/bin/../libexec/quorvan, ../share/quorvan), so these
# folders are fixed rather than taken from GNUInstallDirs.
install(TARGETS quorvan RUNTIME DESTINATION bin)
install(PROGRAMS tools/format_convertors/ldr_to_quorvan/ldr_to_quorvan.pl
        DESTINATION libexec/quorvan)
# A dictionary placed in the source tree is installed instead of one written from WordNet.
install(DIRECTORY include/quorvan/ DESTINATION share/quorvan OPTIONAL)
install(FILES tools/completion/quorvan.bash
        DESTINATION share/bash-completion/completions RENAME quorvan)
install(FILES LICENSE README.md DESTINATION share/doc/quorvan)

set(QUORVAN_WORDNET_DIR "/usr/share/wordnet" CACHE PATH
    "WordNet data files (data.noun, ...) from which the install step writes the synonym dictionary")
install(CODE "set(QUORVAN_WORDNET_TOOL \"$<TARGET_FILE:wordnet2wncze>\")
set(QUORVAN_WORDNET_DIR \"${QUORVAN_WORDNET_DIR}\")
set(QUORVAN_SHIPPED_DICTIONARY \"${CMAKE_CURRENT_SOURCE_DIR}/include/quorvan/wncze.xml\")")
install(SCRIPT cmake/installSynonyms.cmake)

# The man page, from its one source docs/quorvan.1.md; built with the program, so that the
# quick start's `--target quorvan` leaves everything the install step needs.
find_program(PANDOC pandoc)
if(PANDOC)
  set(manPage ${CMAKE_BINARY_DIR}/quorvan.1)
  add_custom_command(
    OUTPUT ${manPage}
    COMMAND ${PANDOC} --standalone --to man -V footer=quorvan\ ${PROJECT_VERSION}
            ${CMAKE_CURRENT_SOURCE_DIR}/docs/quorvan.1.md -o ${manPage}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/quorvan.1.md
    COMMENT "Writing the man page quorvan.1")
  add_custom_target(quorvan_man DEPENDS ${manPage})
  add_dependencies(quorvan quorvan_man)
  install(FILES ${manPage} DESTINATION share/man/man1)
else()
  message(STATUS "pandoc not found: the man page is not built or installed (install pandoc)")
endif()

# The Python module goes where the prefix's Python looks for modules, which only the
# interpreter knows, and only once the prefix is known at install time.
if(TARGET quorvan_python)
  install(CODE "execute_process(
  COMMAND \"${Python_EXECUTABLE}\" \"${CMAKE_CURRENT_SOURCE_DIR}/cmake/pythonSiteDir.py\"
          \"\${CMAKE_INSTALL_PREFIX}\"
  OUTPUT_VARIABLE quorvanSiteDir OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE quorvanSiteFailed)
if(quorvanSiteFailed)
  message(FATAL_ERROR \"${Python_EXECUTABLE} could not name the module folder of \${CMAKE_INSTALL_PREFIX}\")
endif()
file(INSTALL DESTINATION \"\${quorvanSiteDir}\" TYPE SHARED_LIBRARY
     FILES \"$<TARGET_FILE:quorvan_python>\")
file(INSTALL DESTINATION \"\${quorvanSiteDir}\" TYPE FILE
     FILES \"${CMAKE_CURRENT_SOURCE_DIR}/python/quorvan.pyi\")")
endif()
