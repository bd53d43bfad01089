# Where an install puts things. On Windows everything goes side by side, as
# a console program is handed on there (the zip); elsewhere the usual tree,
# with the documentation under the Debian package's name.
if(WIN32)
  set(CMAKE_INSTALL_BINDIR . CACHE PATH "Programs")
  set(CMAKE_INSTALL_DOCDIR . CACHE PATH "README and licence")
else()
  set(CMAKE_INSTALL_DOCDIR share/doc/parity-count CACHE PATH "README, licence and changelog")
endif()
include(GNUInstallDirs)
