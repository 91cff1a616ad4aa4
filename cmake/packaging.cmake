# `cpack -G DEB` in the build folder: a Debian package of what the install step puts under
# /usr. Its dependencies are the shared libraries the programs link (found by
# dpkg-shlibdeps, from dpkg-dev), those they open at first use, and Perl for the tree-layer
# converter.
set(CPACK_PACKAGE_NAME quorvan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "machine-translation evaluation: BLEU, NIST, TER, chrF, METEOR and more")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "quorvan scores machine-translation output against reference translations: BLEU, NIST, "
    "PER, F-measure, WER, TER, GTM, chrF, METEOR and tree-node metrics, with bootstrap "
    "intervals, paired significance tests and JSON or TSV reports. Licence: Apache-2.0.")
set(CPACK_PACKAGE_CONTACT "quorvan developers <quorvan@users.noreply.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS perl)
# The libraries opened at first use are no link dependency for dpkg-shlibdeps to find: the
# packages that hold them are named here.
find_program(DPKG_QUERY dpkg-query)
if(DPKG_QUERY)
  foreach(library IN LISTS QUORVAN_OPENED_LIBRARIES)
    get_filename_component(real ${library} REALPATH)
    execute_process(COMMAND ${DPKG_QUERY} -S ${real} OUTPUT_VARIABLE owner ERROR_QUIET
                    RESULT_VARIABLE failed)
    if(NOT failed AND owner MATCHES "^([^:,]+)")
      string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
# The Python module is in the package; it needs NumPy only when it is imported.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS python3-numpy)
include(CPack)
