# The Debian package of both programs, made by `make deb` (cpack -G DEB in the build folder)
# from the install rules. Its dependencies come from dpkg-shlibdeps. The desktop entry, the
# MIME type and the icons need no maintainer scripts: Debian's desktop-file-utils,
# shared-mime-info and icon cache packages update their databases through dpkg triggers on
# the folders these files go to.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jmq-editor)
set(CPACK_PACKAGE_VENDOR "the jmq editor developers")
set(CPACK_PACKAGE_CONTACT "the jmq editor developers <bugs@jmq-editor.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# No double quotes in here: CPack would garble them.
set(CPACK_PACKAGE_DESCRIPTION [[
The game Velkmar keeps the texts it shows in binary text tables (.jmq files)
that pair key names of at most eight characters with display texts.

jmq-editor opens such a table as plain text, one line of the form [NAME] text
per entry, checks every line against the rules of the format, lists the broken
ones and saves the lines back as a table once every line passes.

jmq, the command-line tool, dumps a table as entry lines, builds a table from
them and checks tables, for scripts and for showing the changes of tables in
version control.]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_JMQ_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/JmqStripComments.cmake)
# Folders as Debian has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The editor's font, "Courier New", is found as the metric-compatible Liberation Mono; without
# it the editor draws Latin text in DejaVu Sans Mono.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
# The fonts that hold the letters of the code pages Liberation Mono lacks (Arabic, the Urdu
# letters of windows-1256, Thai): without them those letters could show as empty boxes.
# dpkg-shlibdeps adds the libraries after these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-freefont-ttf, fonts-tlwg-mono")

include(CPack)
