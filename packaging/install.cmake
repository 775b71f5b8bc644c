# Install rules for the programs and the library, and the .deb that CPack makes from them.
# Included from the top-level CMakeLists.txt after every target is defined.

# pelmora finds its private library through a RUNPATH relative to itself, so the installed
# tree works wherever it is unpacked, without LD_LIBRARY_PATH.
file(RELATIVE_PATH PELMORA_BIN_TO_PRIVLIB /${CMAKE_INSTALL_BINDIR} /${PELMORA_INSTALL_PRIVLIBDIR})
set_target_properties(pelmora PROPERTIES INSTALL_RPATH "$ORIGIN/${PELMORA_BIN_TO_PRIVLIB}")

install(TARGETS pelmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS pelmora-app LIBRARY DESTINATION ${PELMORA_INSTALL_PRIVLIBDIR})
if(TARGET pelmora-ocr)
  install(TARGETS pelmora-ocr RUNTIME DESTINATION ${PELMORA_INSTALL_HELPERDIR})
endif()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(CPACK_PACKAGE_CONTACT "The Pelmora developers <developers@pelmora.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser that fills Thai immigration forms from passport profiles")
set(CPACK_PACKAGE_DESCRIPTION
"Pelmora is a small browser for the official immigration sites of Thailand,
Singapore and Malaysia. It fills the Thai TDAC arrival card and the TM30
residence notification from stored passport data, for one traveller or for
several, and makes a traveller's profile by reading a photo of a passport's
data page.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Library dependencies come from dpkg-shlibdeps; the recogniser's language data is read at run
# time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tesseract-ocr-eng, tesseract-ocr-chi-sim, tesseract-ocr-tha")
# Passwords go to a Secret Service (the desktop's keyring).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring")
include(CPack)

if(PELMORA_BUILD_TESTS)
  # Makes the .deb from this build tree (no rebuild), unpacks it into a throwaway root and
  # runs the installed program from there.
  add_test(NAME Package.InstallsAndRuns
           COMMAND ${CMAKE_SOURCE_DIR}/packaging/test-package ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
                   $<IF:$<TARGET_EXISTS:pelmora-ocr>,with-ocr,without-ocr>)
  set_tests_properties(Package.InstallsAndRuns PROPERTIES LABELS package TIMEOUT 600)
endif()
