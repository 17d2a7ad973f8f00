# The protocols beside the core one that libwayland carries: the shell, the
# compositor's decorations and the idle inhibitor. wayland-scanner writes
# their tables in C, and the header of the side asked for: the program is a
# client, the tests' compositor a server.
enable_language(C)
find_package(PkgConfig REQUIRED)
pkg_get_variable(MOTEFIELD_WAYLAND_PROTOCOLS wayland-protocols pkgdatadir)
find_program(MOTEFIELD_WAYLAND_SCANNER wayland-scanner REQUIRED)

function(motefield_wayland_protocols target side)
  foreach(protocol stable/xdg-shell/xdg-shell unstable/xdg-decoration/xdg-decoration-unstable-v1
                   unstable/idle-inhibit/idle-inhibit-unstable-v1)
    get_filename_component(name ${protocol} NAME)
    set(xml ${MOTEFIELD_WAYLAND_PROTOCOLS}/${protocol}.xml)
    set(header ${CMAKE_CURRENT_BINARY_DIR}/${name}-${side}-protocol.h)
    set(code ${CMAKE_CURRENT_BINARY_DIR}/${name}-protocol.c)
    add_custom_command(
      OUTPUT ${header} ${code}
      COMMAND ${MOTEFIELD_WAYLAND_SCANNER} ${side}-header ${xml} ${header}
      COMMAND ${MOTEFIELD_WAYLAND_SCANNER} private-code ${xml} ${code}
      DEPENDS ${xml})
    target_sources(${target} PRIVATE ${code} ${header})
  endforeach()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
