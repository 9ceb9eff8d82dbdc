# The Debian packages of the library, split as Debian's policy asks for a
# shared library: libquillem1 (the library under its soname), libquillem-dev
# (header, pkg-config file, the link-time name) and python3-quillem (the
# module), beside quillem (everything else, as before). dist/CMakeLists.txt
# includes this after its own settings and before CPack.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# What has no component of its own stays the package quillem, with its
# dependencies; the others have their own.
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME quillem)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
unset(CPACK_DEBIAN_PACKAGE_DEPENDS)
# CPack puts the one summary of the project first in every package's
# description; each component's own text follows it.
set(CPACK_COMPONENT_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")

get_target_property(quillem_soversion quillem_c SOVERSION)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libquillem${quillem_soversion})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "This package holds the shared library libquillem, Quillem's check of
Tibetan text behind a small C interface: the syllable model, ranked
corrections, and the context check that finds syllables likely written by
a slip for another one.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquillem-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "This package holds the header quillem/quillem.h and the pkg-config file
quillem.pc for programs that call libquillem, Quillem's check of Tibetan
text.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-quillem)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any")
set(CPACK_COMPONENT_PYTHON_DEPENDS library)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "This package holds the Python 3 module quillem, which checks Tibetan text
over libquillem: the findings of a text with their places and ranked
corrections, as quillem-check --context prints them.")

# ldconfig runs by Debian's trigger when the library comes or goes. CPack
# also writes a postinst and postrm that call it for a library in /usr/lib,
# and cannot be kept from it; lintian's note of that is overridden.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/libquillem-control)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/libquillem-control/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/libquillem-control/triggers)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/libquillem-lintian "libquillem${quillem_soversion}: maintscript-calls-ldconfig\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/libquillem-lintian DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME libquillem${quillem_soversion} COMPONENT library)
# Each package carries the copyright file and changelog under its own name.
foreach(component library development python)
  string(TOUPPER ${component} upper)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright ${CMAKE_BINARY_DIR}/dist/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
endforeach()
