# Where an install puts things, in variables of this project's own scope,
# so that a parent project's cache and install places stay its own. A
# project of its own takes GNUInstallDirs' places, which its user may set;
# inside a parent, the parent's where it has them, else the usual ones.
if(parity_count_is_top_level)
  include(GNUInstallDirs)
endif()
function(parity_count_install_dir kind default)
  if(DEFINED CMAKE_INSTALL_${kind})
    set(default "${CMAKE_INSTALL_${kind}}")
  endif()
  set(parity_count_install_${kind} "${default}" PARENT_SCOPE)
endfunction()
parity_count_install_dir(BINDIR bin)
parity_count_install_dir(DATAROOTDIR share)
parity_count_install_dir(MANDIR share/man)
# The documentation under the Debian package's name. On Windows everything
# goes side by side, as a console program is handed on there (the zip).
set(parity_count_install_DOCDIR ${parity_count_install_DATAROOTDIR}/doc/parity-count)
if(WIN32)
  set(parity_count_install_BINDIR .)
  set(parity_count_install_DOCDIR .)
endif()
