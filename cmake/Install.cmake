# What `cmake --install` puts where: the program, its man page and its documents, in the
# GNU layout under the install prefix.
include(GNUInstallDirs)

# Directories the install creates get the usual modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS quilix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/quilix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG
              ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pictures that the README shows, at the same place beside it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/sample.png ${PROJECT_SOURCE_DIR}/docs/bench.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
