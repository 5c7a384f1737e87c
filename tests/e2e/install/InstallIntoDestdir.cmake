# Installs the build folder BUILD into DESTDIR with the prefix /usr, as the package lays it out; a tree of
# an earlier run is removed first, so nothing of it can stand in for a file the install no longer makes.
if(NOT BUILD OR NOT DESTDIR)
  message(FATAL_ERROR "InstallIntoDestdir.cmake needs -DBUILD=... and -DDESTDIR=...")
endif()
file(REMOVE_RECURSE ${DESTDIR})
set(ENV{DESTDIR} ${DESTDIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
