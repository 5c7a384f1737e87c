# The Debian package (make deb): CPack's DEB generator over the install rules. dpkg-shlibdeps reads the
# runtime dependencies off the installed binaries, so they name the library packages of the Debian release
# the package is built on. The menu, the icons and the MIME types are refreshed by the triggers of the
# desktop's own packages; the package needs no scripts of its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zefconf)
set(CPACK_PACKAGE_VENDOR KESMAR)
set(CPACK_PACKAGE_CONTACT ${ZEF_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator of the ZEF10 and ZEF100 sensors over RS-485")
# Debian wants the lines of the long description shorter than 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "zefconf finds a ZEF10 or ZEF100 humidity and temperature sensor on a USB/RS-485"
  "converter, reads its parameters into a tree, lets them be edited and writes"
  "them back, compares a stored configuration with the device, restores factory"
  "settings and runs unattended from the command line with exit codes. It speaks"
  "Modbus RTU as the master of the line."
  ""
  "The package also holds zef-emulator, a ZEF device on a pseudo-terminal to try"
  "the program without hardware, and zefpack, which builds and inspects the"
  "description container.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own buttons and file dialogs speak Russian only with Qt's translations; without them they speak English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_STRIP_FILES ON)
# The package's folders and control files as Debian wants them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
