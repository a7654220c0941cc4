# SPDX-License-Identifier: MIT
# The desktop entry names its icon by Icon=; menus and docks look that name up in the icon
# theme, so a name the install does not provide shows a blank icon and no test would notice.
# Checks the entry under ROOT (a DESTDIR with its prefix, or an unpacked package) and appends
# what is wrong to the list FAILURES_VAR.
function(check_desktop_icon root datadir app_id failures_var)
  set(failures ${${failures_var}})
  set(entry ${root}/${datadir}/applications/${app_id}.desktop)
  if(NOT EXISTS ${entry})
    return() # the caller reports the missing entry
  endif()
  file(STRINGS ${entry} icon_lines REGEX "^Icon=")
  list(LENGTH icon_lines count)
  if(NOT count EQUAL 1)
    list(APPEND failures "the desktop entry has ${count} Icon= lines, not 1")
  else()
    string(REGEX REPLACE "^Icon=" "" icon "${icon_lines}")
    set(theme ${root}/${datadir}/icons/hicolor)
    if(IS_ABSOLUTE "${icon}")
      if(NOT EXISTS ${root}${icon})
        list(APPEND failures "Icon=${icon}: the install has no such file")
      endif()
    elseif(icon MATCHES "\\.(png|svg|xpm)$" OR icon STREQUAL "")
      list(APPEND failures "Icon=${icon} is not the name of a theme icon")
    else()
      file(GLOB found RELATIVE ${theme} ${theme}/*/apps/${icon}.png ${theme}/*/apps/${icon}.svg
                                       ${theme}/*/apps/${icon}.xpm)
      # The icon theme's rule: every application has at least a 48x48 icon in hicolor.
      if(NOT found)
        list(APPEND failures
             "Icon=${icon}: the install has no such icon in ${datadir}/icons/hicolor/*/apps/")
      elseif(NOT "48x48/apps/${icon}.png" IN_LIST found
             AND NOT "scalable/apps/${icon}.svg" IN_LIST found)
        list(JOIN found ", " found)
        list(APPEND failures "Icon=${icon}: no 48x48 or scalable icon of that name, only ${found}")
      endif()
    endif()
  endif()
  set(${failures_var} ${failures} PARENT_SCOPE)
endfunction()
