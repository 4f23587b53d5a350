#!/bin/bash
# The plug-in files of both layouts as objdump sees them: all eight present,
# the release ones within 32 KiB, importing only the system libraries each
# needs, and Dimwell's one export named as each architecture names it.
# Usage: check_plugin_files.sh <dist folder holding win32 and win64>
set -u
# objdump's output is read by its English wording.
export LC_ALL=C
dist="$1"
status=0
fail() { echo "FAIL: $*"; status=1; }

check_layout() {
    local folder="$1" objdump="$2" format="$3" maxBytes="$4" exportName="$5"
    local name file dump dll names
    for name in Fade40 Fade60 Fade80 Fade100 Pinfront Dimwell Settings Assistant; do
        file="$folder/Plugins/$name.exe"
        if [ ! -f "$file" ]; then fail "$file is missing (scripts/build lays out both)"; continue; fi
        if [ -n "$maxBytes" ] && [ "$(stat -c %s "$file")" -gt "$maxBytes" ]; then
            fail "$file has $(stat -c %s "$file") bytes, more than $maxBytes"
        fi
        dump="$("$objdump" -p "$file")"
        grep -q "file format $format\$" <<<"$dump" || fail "$file is not $format"
        grep -q 'Subsystem.*(Windows GUI)' <<<"$dump" || fail "$file is not a Windows GUI program"
        # Settings starts the editor through the shell; Assistant draws its
        # rows itself (it loads the shell for the entries' icons only once
        # its window shows).
        case "$name" in
            Settings) extra='shell32.dll' ;;
            Assistant) extra='gdi32.dll' ;;
            *) extra='' ;;
        esac
        for dll in $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump"); do
            case " kernel32.dll user32.dll msvcrt.dll $extra " in
                *" ${dll,,} "*) ;;
                *) fail "$file imports $dll" ;;
            esac
        done
        # Names of the export table, each as "<ordinal> <name>".
        names="$(sed -n '/^Export Address Table -- Ordinal Base/,/^$/p;/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump")"
        if [ "$name" = Dimwell ]; then
            grep -q '^Export Address Table -- Ordinal Base 1$' <<<"$names" || fail "$file: ordinal base is not 1"
            [ "$(grep -c '+base\[' <<<"$names")" = 1 ] || fail "$file: not exactly one export"
            grep -q '+base\[ *1\]' <<<"$names" || fail "$file: the export is not ordinal 1"
            [ "$(sed -n '/Name Pointer\] Table/,$p' <<<"$names" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p')" = "$exportName" ] \
                || fail "$file: export name is not $exportName"
        elif [ -n "$names" ]; then
            fail "$file exports something"
        fi
    done
}

check_layout "$dist/win32" i686-w64-mingw32-objdump pei-i386 32768 _qzVeskInformation@16
check_layout "$dist/win64" x86_64-w64-mingw32-objdump pei-x86-64 "" qzVeskInformation
[ "$status" = 0 ] && echo "plug-in files: all as expected"
exit "$status"
