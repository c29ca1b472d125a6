# Installation (make install) and the Debian package (make package).
#
# cmake --install honours DESTDIR and CMAKE_INSTALL_PREFIX. The udev rule goes
# to <prefix>/lib/udev/rules.d (udev's own folder, never the multiarch library
# folder); udev reads it from there when the prefix is /usr.
include(GNUInstallDirs)

find_package(Qt6 REQUIRED COMPONENTS Svg)
add_executable(render_icon ${CMAKE_SOURCE_DIR}/data/render_icon.cpp)
target_link_libraries(render_icon PRIVATE Qt6::Gui Qt6::Svg)

set(KV_ICON_SIZES 16 22 24 32 48 64 128 256)
set(KV_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(KV_ICON_PNGS "")
foreach(n ${KV_ICON_SIZES})
  list(APPEND KV_ICON_PNGS ${KV_ICON_DIR}/${n}x${n}/apps/kvpc.png)
endforeach()
add_custom_command(OUTPUT ${KV_ICON_PNGS}
  COMMAND render_icon ${CMAKE_SOURCE_DIR}/data/kvpc.svg ${KV_ICON_DIR} ${KV_ICON_SIZES}
  DEPENDS render_icon ${CMAKE_SOURCE_DIR}/data/kvpc.svg
  COMMENT "Rendering the icon sizes")
add_custom_target(icons ALL DEPENDS ${KV_ICON_PNGS})

if(TARGET kvpc)
  install(TARGETS kvpc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS kvpc-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kvpc-cli-draw RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kvpc)
install(FILES data/kvpc.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/kvpc-dataset.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES data/kvpc.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(n ${KV_ICON_SIZES})
  install(FILES ${KV_ICON_DIR}/${n}x${n}/apps/kvpc.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps)
endforeach()
install(FILES data/60-kvpc.rules DESTINATION lib/udev/rules.d)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/org.kvpc.kvpc.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KV_QM} DESTINATION ${CMAKE_INSTALL_DATADIR}/kvpc/translations)
install(FILES data/completion/kvpc-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# The changelog as Debian keeps it: gzip -9 without a time stamp, so the
# package is the same whenever it is built.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/data/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/debian/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The manual pages, compressed the same way.
set(KV_MAN_GZ "")
foreach(page kvpc.1 kvpc-cli.1)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/data/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/data/man/${page}
    COMMENT "Compressing ${page}")
  list(APPEND KV_MAN_GZ ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(manpages ALL DEPENDS ${KV_MAN_GZ})
install(FILES ${KV_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(CODE [[
  if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr" AND NOT DEFINED ENV{DESTDIR})
    message(STATUS "Note: udev reads its rules from /usr/lib/udev/rules.d and /etc/udev/rules.d; "
                   "copy ${CMAKE_INSTALL_PREFIX}/lib/udev/rules.d/60-kvpc.rules to /etc/udev/rules.d "
                   "to give converters to the seated user.")
  endif()
]])

# The Debian package: build/kvpc_<version>_<arch>.deb.
set(KV_PKG_PREFIX /usr)
foreach(script postinst postrm)
  configure_file(data/debian/${script}.in ${CMAKE_BINARY_DIR}/debian/${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvpc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "kvpc maintainers <maintainers@users.noreply.c-seed-b65f01be.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "host program for the KV series of temperature data loggers")
# The long description as lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [=[
kvpc sets the operating conditions of KV2, KV5A/B/C and KV7A/B/C loggers on
a USB serial converter, reads their recordings into data sets, erases them
and runs them as live recorders. Data sets are shown as an editable numeric
table or a multi-channel graph with a value cursor, printed with their
measurement conditions and exported as text or CSV. kvpc-cli does the same
without a window; a logger emulator is built in.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX ${KV_PKG_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program's font; shlibdeps adds the libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libftdi1-2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/postinst ${CMAKE_BINARY_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
