# Installs the build into a scratch prefix and checks that the program, its
# desktop entry and its icon land in the usual places.
# cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
include(GNUInstallDirs)
foreach(f "${CMAKE_INSTALL_BINDIR}/orvane"
          "${CMAKE_INSTALL_DATADIR}/applications/orvane-efi.desktop"
          "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps/orvane-efi.svg")
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/orvane-efi.desktop" entry)
foreach(line "Exec=orvane" "Icon=orvane-efi" "Type=Application")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
