# Lays out a drive C: folder for the program: the folders of a working
# install, the default settings, the empty Ledgerly template, the comments
# database, the help and the field help, and the stand-in appraisal program
# with its settings and a sample report. Run as
#   cmake [-DDRIVE=<folder>] -DDATA=<source data folder>
#         -DTEMPLATE=<built newdata.mdb> -DQEL=<built qel.exe> -P LayoutDrive.cmake
# Without DRIVE it is the program's own: TARNWICK_DRIVE_C, else
# ~/.local/share/tarnwick/drive_c. Pieces that already exist are left alone,
# so a person's settings and Ledgerly files are never replaced.

if(NOT DATA)
    message(FATAL_ERROR "LayoutDrive.cmake needs -DDATA=<folder>")
endif()
if(NOT TEMPLATE OR NOT EXISTS "${TEMPLATE}")
    message(FATAL_ERROR "LayoutDrive.cmake needs -DTEMPLATE=<built newdata.mdb> (the `newdata` target)")
endif()
if(NOT QEL OR NOT EXISTS "${QEL}")
    message(FATAL_ERROR "LayoutDrive.cmake needs -DQEL=<built qel.exe> (the `qel` target)")
endif()
if(NOT DRIVE)
    if(DEFINED ENV{TARNWICK_DRIVE_C} AND NOT "$ENV{TARNWICK_DRIVE_C}" STREQUAL "")
        set(DRIVE "$ENV{TARNWICK_DRIVE_C}")
    else()
        set(DRIVE "$ENV{HOME}/.local/share/tarnwick/drive_c")
    endif()
endif()
message(STATUS "Drive C: is ${DRIVE}")

foreach(folder KVT KVT/DATA Appraise WINDOWS WINDOWS/SYSTEM32 QEL/qel32)
    file(MAKE_DIRECTORY "${DRIVE}/${folder}")
endforeach()

function(copy_if_missing source destination)
    if(NOT EXISTS "${destination}")
        file(COPY_FILE "${source}" "${destination}")
        message(STATUS "Laid out ${destination}")
    endif()
endfunction()

copy_if_missing("${DATA}/KVT.INI" "${DRIVE}/Appraise/KVT.INI")
copy_if_missing("${TEMPLATE}" "${DRIVE}/KVT/newdata.mdb")
# The comments database holds the same, empty, table.
copy_if_missing("${TEMPLATE}" "${DRIVE}/KVT/DATA/COMMENTS.MDB")
# The help the opening screen and the Help menu open (an HTML page under the help file's name).
copy_if_missing("${DATA}/kvt.chm" "${DRIVE}/KVT/kvt.chm")
# The record editor's field help, shown in its help panel.
foreach(help OLD OLP CLD CLP CD LCD SD SP)
    copy_if_missing("${DATA}/${help}.rtf" "${DRIVE}/KVT/${help}.rtf")
endforeach()

# The stand-in appraisal program where the launch offer looks for it
# (<APPDIR>\qel32\qel.exe, APPDIR read from qel.ini in the Windows folder).
if(NOT EXISTS "${DRIVE}/QEL/qel32/qel.exe")
    file(COPY "${QEL}" DESTINATION "${DRIVE}/QEL/qel32")
    message(STATUS "Laid out ${DRIVE}/QEL/qel32/qel.exe")
endif()
if(NOT EXISTS "${DRIVE}/WINDOWS/qel.ini")
    file(WRITE "${DRIVE}/WINDOWS/qel.ini" "[DIRECTORIES]\r\nAPPDIR=C:\\QEL\r\n")
    message(STATUS "Laid out ${DRIVE}/WINDOWS/qel.ini")
endif()
# The report the stand-in serves when started without arguments (it looks in
# the folder above its own): one open report whose effective date is the day
# the drive was laid out.
if(NOT EXISTS "${DRIVE}/QEL/sample-report.json")
    string(TIMESTAMP EFFECTIVE_DATE "%m/%d/%Y")
    configure_file("${DATA}/sample-report.json.in" "${DRIVE}/QEL/sample-report.json" @ONLY)
    message(STATUS "Laid out ${DRIVE}/QEL/sample-report.json")
endif()
