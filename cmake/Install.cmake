# What `cmake --install` puts where, in the GNU layout under the install prefix, in three
# components that the Debian packages follow:
#
#   program      the program, its man page and its documents
#   library      the shared library, libquilix.so.1
#   development  the header, the static library, the libquilix.so link, quilix.pc, the CMake
#                package Quilix and the man page of the interface
#
# Installed together, the rules give a prefix that C programs build against through
# pkg-config or find_package(Quilix).
#
# GNUInstallDirs gives the usual layout: lib/ under a prefix of one's own, and on Debian the
# folder of the multiarch tuple (lib/x86_64-linux-gnu) for the prefix /usr, where its
# pkg-config and loader look; the Debian packages are built with that prefix.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Directories the install creates get the usual modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS quilix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/docs/quilix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG
              ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
# The pictures that the README shows, at the same place beside it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/sample.png ${PROJECT_SOURCE_DIR}/docs/bench.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT program)

# The libraries as Quilix::quilix (shared) and Quilix::quilix_static, the names that the
# aliases give them within this build.
set_target_properties(quilix_shared PROPERTIES EXPORT_NAME quilix)
set_target_properties(quilix_static PROPERTIES EXPORT_NAME quilix_static)
# A shared library is not a program: mode 0644, as Debian wants it.
install(TARGETS quilix_shared quilix_static EXPORT QuilixTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
          NAMELINK_COMPONENT development
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/quilix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/docs/quilix.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
        COMPONENT development)

# quilix.pc names the prefix that the files are installed under, which is known only when
# they are: cpack installs under its own prefix (/usr) whatever the build's. So the file is
# made from its template at install time, and then installed like any other.
set(quilix_pc "${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/quilix.pc")
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(libdir \"${CMAKE_INSTALL_LIBDIR}\")
  set(includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")
  # Under the prefix as \${prefix}, so that the file says where it is meant to be.
  foreach(folder libdir includedir)
    if(NOT IS_ABSOLUTE \"\${\${folder}}\")
      set(\${folder} \"\\\${prefix}/\${\${folder}}\")
    endif()
  endforeach()
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(PROJECT_DESCRIPTION \"${PROJECT_DESCRIPTION}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/quilix.pc.in\" \"${quilix_pc}\" @ONLY)
" COMPONENT development)
install(FILES "${quilix_pc}" DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The CMake package, found by find_package(Quilix) with the prefix in CMAKE_PREFIX_PATH. Its
# paths are relative to the folder it is installed in, so a moved prefix still works.
set(quilix_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Quilix)
install(EXPORT QuilixTargets NAMESPACE Quilix:: DESTINATION ${quilix_cmake_dir}
        FILE QuilixTargets.cmake COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuilixConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/cmake/QuilixConfig.cmake
  INSTALL_DESTINATION ${quilix_cmake_dir})
# find_package(Quilix 2.1) takes an installed 2.2 but not a 3.0: within one major version
# the interface only grows.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/cmake/QuilixConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cmake/QuilixConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/cmake/QuilixConfigVersion.cmake
        DESTINATION ${quilix_cmake_dir} COMPONENT development)
