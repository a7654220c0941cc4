# SPDX-License-Identifier: MIT
# Read by cpack for each generator it runs. The Debian package is made from debian/ by
# dpkg-buildpackage; a second one from CPack would have another layout, and drift.
if(CPACK_GENERATOR STREQUAL "DEB")
  message(FATAL_ERROR "The Debian package is made with dpkg-buildpackage from debian/ "
                      "(see the README), not with cpack -G DEB.")
endif()
