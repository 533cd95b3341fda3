# The Debian package: `cpack -G DEB` in the build tree gives solmek_<version>_<arch>.deb with
# the programs, the manual pages, the README and the sample files.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME solmek)
set(CPACK_PACKAGE_VENDOR "solmek")
set(CPACK_PACKAGE_CONTACT "solmek maintainers <maintainers@solmek.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "framed calendar pages for the text terminal")
set(CPACK_PACKAGE_DESCRIPTION
  "solmek reads an appointment calendar (the binary .APP format or iCalendar) and optionally
a task file, and prints framed 79-column daily, weekly or monthly pages to the terminal, a
disk file, a PDF document or a CUPS printer. solinst changes the defaults stored inside the
solmek program file.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${SOLMEK_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from dpkg-shlibdeps (dpkg-dev): the packages of the libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The PDF pages are set in DejaVu Sans Mono, which has the box-drawing glyphs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The fallback fonts of the PDF pages for CJK characters and emoji.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(SOLMEK_TESTS)
  add_test(NAME DebianPackage
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/package/check_package.sh ${CMAKE_CPACK_COMMAND}
            ${PROJECT_BINARY_DIR})
  set_tests_properties(DebianPackage PROPERTIES LABELS package TIMEOUT 300)
  # cmake --install into a temporary prefix, and the installed solmek with its modules.
  add_test(NAME InstalledTree
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/package/check_install.sh ${CMAKE_COMMAND}
            ${PROJECT_BINARY_DIR})
  set_tests_properties(InstalledTree PROPERTIES LABELS install TIMEOUT 120)
endif()
