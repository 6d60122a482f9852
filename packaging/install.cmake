# Installs the game the way Debian lays out games, and packs it as a .deb with CPack.
#
#   games/sternregen                     launcher, on the PATH as /usr/games/sternregen
#   lib/games/sternregen/sternregen      the real binary
#   share/games/sternregen/data/         the assets, which the game reads from its working folder
#
# The launcher, the desktop entry and the man page name these folders under the prefix given
# at configure time, so configure with the prefix you install into. They are written when
# configuring, the compressed files when installing: building the game (./play.sh) does no
# packaging work.
include(GNUInstallDirs)
# Folders that the install makes on its way are readable by all, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(STERNREGEN_APP_ID io.github.sternregen.sternregen)
set(STERNREGEN_MAINTAINER "sternregen developers <sternregen@users.noreply.github.com>")
set(STERNREGEN_GAMES_DIR games)
set(STERNREGEN_BINARY_DIR lib/games/sternregen)
set(STERNREGEN_DATA_PARENT_DIR ${CMAKE_INSTALL_DATADIR}/games/sternregen)
set(STERNREGEN_FULL_LAUNCHER ${CMAKE_INSTALL_PREFIX}/${STERNREGEN_GAMES_DIR}/sternregen)
set(STERNREGEN_FULL_BINARY ${CMAKE_INSTALL_PREFIX}/${STERNREGEN_BINARY_DIR}/sternregen)
set(STERNREGEN_FULL_DATA_PARENT ${CMAKE_INSTALL_FULL_DATADIR}/games/sternregen)

# The launcher names its folders in single quotes for sh, the desktop entry in double quotes
# whose every backslash is doubled once more, the man page in roff. A prefix with any of
# " ` $ \ would need each of them quoted its own way, so it is refused; so is one with a ;
# (CMake's list separator, which splits the path) or a line feed (a desktop entry is one line
# a key).
foreach(path STERNREGEN_FULL_LAUNCHER STERNREGEN_FULL_BINARY STERNREGEN_FULL_DATA_PARENT)
    if(${path} MATCHES "[\"`$\\\\;\n]")
        message(FATAL_ERROR "The install folder ${${path}} contains one of the characters "
            "\" ` $ \\ ; or a line feed, which the launcher and the desktop entry cannot name "
            "safely. Configure with a CMAKE_INSTALL_PREFIX without them.")
    endif()
endforeach()

set(packaging_src ${CMAKE_CURRENT_LIST_DIR})
set(packaging_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# The launcher quotes its paths for sh: inside single quotes only a quote itself needs care.
string(REPLACE "'" "'\\''" STERNREGEN_SH_DATA_PARENT "${STERNREGEN_FULL_DATA_PARENT}")
string(REPLACE "'" "'\\''" STERNREGEN_SH_BINARY "${STERNREGEN_FULL_BINARY}")
configure_file(${packaging_src}/sternregen.in ${packaging_out}/sternregen @ONLY)

# A desktop entry's Exec needs double quotes around a path with blanks (what would need
# escaping inside them is refused above), and a % doubled, which would start a field code.
string(REPLACE "%" "%%" STERNREGEN_DESKTOP_EXEC "${STERNREGEN_FULL_LAUNCHER}")
if(STERNREGEN_DESKTOP_EXEC MATCHES "[^A-Za-z0-9/._+-]")
    set(STERNREGEN_DESKTOP_EXEC "\"${STERNREGEN_DESKTOP_EXEC}\"")
endif()
configure_file(${packaging_src}/sternregen.desktop.in
    ${packaging_out}/${STERNREGEN_APP_ID}.desktop @ONLY)
configure_file(${packaging_src}/sternregen.metainfo.xml.in
    ${packaging_out}/${STERNREGEN_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging_src}/sternregen.6.in ${packaging_out}/sternregen.6 @ONLY)

install(PROGRAMS ${packaging_out}/sternregen DESTINATION ${STERNREGEN_GAMES_DIR})
install(TARGETS sternregen RUNTIME DESTINATION ${STERNREGEN_BINARY_DIR})
# A stripped install also drops what strip leaves and Debian's own strip removes: the compilers'
# .comment and the .note section.
find_program(OBJCOPY_PROGRAM NAMES ${CMAKE_OBJCOPY} objcopy)
if(OBJCOPY_PROGRAM)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${OBJCOPY_PROGRAM}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${STERNREGEN_BINARY_DIR}/sternregen\"
                RESULT_VARIABLE status)
            if(NOT status EQUAL 0)
                message(FATAL_ERROR \"objcopy could not clean the game's binary\")
            endif()
        endif()
    ")
endif()
# A distribution that ships the game's font in a package of its own sets this to that file: the
# game's data/ then links to it instead of carrying a copy.
set(STERNREGEN_SYSTEM_FONT "" CACHE FILEPATH
    "Installed font file that data/Oskalun.ttf links to instead of a copy (empty: copy the font)")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data DESTINATION ${STERNREGEN_DATA_PARENT_DIR}
    FILES_MATCHING PATTERN "*.bmp" PATTERN "*.wav")
if(STERNREGEN_SYSTEM_FONT)
    # Relative, as Debian wants a link inside one top-level folder, so that it holds wherever
    # the tree is unpacked.
    file(RELATIVE_PATH font_link_target ${STERNREGEN_FULL_DATA_PARENT}/data ${STERNREGEN_SYSTEM_FONT})
    install(CODE "
        set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${STERNREGEN_DATA_PARENT_DIR}/data/Oskalun.ttf\")
        message(STATUS \"Installing: \${link} -> ${font_link_target}\")
        file(CREATE_LINK \"${font_link_target}\" \"\${link}\" SYMBOLIC)
    ")
else()
    install(FILES ${PROJECT_SOURCE_DIR}/data/Oskalun.ttf
        DESTINATION ${STERNREGEN_DATA_PARENT_DIR}/data)
endif()
install(FILES ${packaging_out}/${STERNREGEN_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_out}/${STERNREGEN_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${packaging_src}/icons/${size}x${size}/sternregen.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian wants the man page and the changelog compressed with gzip -9n (no name, no time).
find_program(GZIP_PROGRAM gzip)
if(NOT GZIP_PROGRAM)
    message(FATAL_ERROR "gzip is needed to install the man page and the changelog")
endif()
foreach(file ${packaging_out}/sternregen.6 ${packaging_src}/changelog)
    get_filename_component(name ${file} NAME)
    install(CODE "
        execute_process(COMMAND \"${GZIP_PROGRAM}\" -9n -c \"${file}\"
            OUTPUT_FILE \"${packaging_out}/${name}.gz\" RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR \"gzip could not compress ${file}\")
        endif()
    ")
endforeach()
install(FILES ${packaging_out}/sternregen.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging_src}/copyright ${packaging_out}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB. The package puts the files where the launcher looks for them, so a build
# meant for a .deb is configured with the prefix /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_CONTACT ${STERNREGEN_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "sternregen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game of dodging falling asteroids, alone or two at a keyboard")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${packaging_src}/description.txt)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps asks for libsdl1.2debian, which on bookworm apt fills with the classic SDL 1.2.
# The game runs on both, but only sdl12-compat scales its window to the desktop, waits for the
# display's refresh and offers the software present path, so ask for it first.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl1.2-compat-shim | libsdl1.2debian")
if(STERNREGEN_SYSTEM_FONT)
    set(STERNREGEN_FONT_PACKAGE fonts-dejavu-core CACHE STRING
        "Debian package that holds STERNREGEN_SYSTEM_FONT")
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${STERNREGEN_FONT_PACKAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
