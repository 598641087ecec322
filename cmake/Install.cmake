# cmake --install: an office installation under the prefix that runs from where it lies.
#   PREFIX/lib/quelvar/   the programs, the module, the shared runtime, Setup.ini and help/ side by side
#                         (the host finds the module and its files beside its own executable; RPATH $ORIGIN)
#   PREFIX/bin/           links to the three programs
#   PREFIX/share/         the desktop entry and its icon
set(QUELVAR_INSTALL_DIR lib/quelvar)
set(QUELVAR_PROGRAMS quelvar-desktop quelvar-sql quelvar-admin)

foreach(target quelvar_platform quelvar_host Quelvar ${QUELVAR_PROGRAMS})
  if(TARGET ${target})
    install(TARGETS ${target} RUNTIME DESTINATION ${QUELVAR_INSTALL_DIR} LIBRARY DESTINATION ${QUELVAR_INSTALL_DIR})
  endif()
endforeach()

if(TARGET quelvar-desktop)
  install(FILES src/desktop/Setup.ini DESTINATION ${QUELVAR_INSTALL_DIR})
  install(DIRECTORY src/desktop/help DESTINATION ${QUELVAR_INSTALL_DIR})
  install(FILES share/quelvar-desktop.desktop DESTINATION share/applications)
  install(FILES share/quelvar-desktop.svg DESTINATION share/icons/hicolor/scalable/apps)
endif()

foreach(program ${QUELVAR_PROGRAMS})
  if(TARGET ${program})
    install(CODE "
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
      file(CREATE_LINK ../${QUELVAR_INSTALL_DIR}/${program} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\"
           SYMBOLIC)")
  endif()
endforeach()
