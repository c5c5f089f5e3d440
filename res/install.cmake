# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop integration: the program's icons in the hicolor theme, a launcher in the applications
# menu, the user's read-me, an XDG autostart entry so Brimvale starts with the session, the
# AppStream metadata software centres list it by, and the manual page.
# Both launchers start the program in the read-me's folder: the About box opens "readme.txt"
# from the current directory. That folder is the program's data folder, not the doc folder,
# which minimal systems leave out (and where GLib then refuses to start the launcher); the doc
# folder keeps its usual copy.
set(BRIMVALE_README_SUBDIR ${CMAKE_INSTALL_DATADIR}/brimvale)

# 22 and 24 are the sizes most panels draw tray icons at, so they have pictures of their own.
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/res/icons/brimvale-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME brimvale.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/res/icons/brimvale.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES ${CMAKE_SOURCE_DIR}/readme.txt DESTINATION ${BRIMVALE_README_SUBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/readme.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brimvale)
# With its translations merged in (po/).
install(FILES ${BRIMVALE_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/res/brimvale.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
foreach(lang ${BRIMVALE_MAN_LANGUAGES})
  install(FILES ${CMAKE_BINARY_DIR}/man/${lang}/brimvale.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/${lang}/man1)
endforeach()

# The launchers name absolute paths, so they are written at install time, when the final prefix
# (also one given with cmake --install --prefix) is known.
set(_brimvale_desktop ${CMAKE_BINARY_DIR}/desktop/brimvale.desktop)
install(CODE "
  set(BRIMVALE_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(BRIMVALE_READMEDIR \"\${CMAKE_INSTALL_PREFIX}/${BRIMVALE_README_SUBDIR}\")
  configure_file(\"${BRIMVALE_DESKTOP_TEMPLATE}\" \"${_brimvale_desktop}\" @ONLY)
")
# The menu's launcher is named by the application id, which the AppStream metadata and the
# program's windows refer to; the autostart entry keeps the name users hide it by.
install(FILES ${_brimvale_desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${BRIMVALE_APP_ID}.desktop)

# Autostart entries are read from $XDG_CONFIG_DIRS/autostart, /etc/xdg/autostart by default,
# which a /usr/local prefix does not reach: the prefixes /usr and /usr/local put the entry
# there, others under <prefix>/etc/xdg/autostart; BRIMVALE_AUTOSTART_DIR names any folder.
set(BRIMVALE_AUTOSTART_DIR "" CACHE PATH "Folder for the log-in autostart entry (empty: by prefix)")
install(CODE "
  set(_dir \"${BRIMVALE_AUTOSTART_DIR}\")
  if(_dir STREQUAL \"\")
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\" OR CMAKE_INSTALL_PREFIX STREQUAL \"/usr/local\")
      set(_dir /etc/xdg/autostart)
    else()
      set(_dir \"\${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart\")
    endif()
  elseif(NOT IS_ABSOLUTE \"\${_dir}\")
    set(_dir \"\${CMAKE_INSTALL_PREFIX}/\${_dir}\")
  endif()
  file(INSTALL \"${_brimvale_desktop}\" DESTINATION \"\${_dir}\")
")
