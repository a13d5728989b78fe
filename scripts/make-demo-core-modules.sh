#!/usr/bin/env bash
# Rebuilds the core modules of the sample machine's RAD Studio installations: small
# resource-only 32-bit libraries (coreideNNN.bpl and the German coreide250.DE) whose string
# tables hold the words of the IDE's folder names, built with mingw's windres and gcc.
# The result is the same file on every run, so the checked-in copies can be compared with
# a fresh build: scripts/make-demo-core-modules.sh [DRIVE_C] (the sample machine's drive
# C: by default).
set -euo pipefail
driveC=${1:-$(dirname "$0")/../examples/demo-machine/drive_c}
windres=${WINDRES:-i686-w64-mingw32-windres}
gcc=${MINGW_GCC:-i686-w64-mingw32-gcc}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The string table of one module: the folder-name words at the identifiers the IDE looks
# them up by, among a few others, in two blocks.
strings() {  # strings PRODUCT PROJECTS-FOLDER RAD-STUDIO PROJECTS DEFAULT MANAGER CLOSE
  cat <<EOF
STRINGTABLE
BEGIN
  4000, L"$1"
  4001, L"$2"
  4002, L"$3"
  4003, L"$4"
  4004, L"$5"
  4005, L"$6"
  4016, L"$7"
END
EOF
}

version() {  # version MAJOR,MINOR,RELEASE,BUILD
  cat <<EOF

1 VERSIONINFO
FILEVERSION $1
PRODUCTVERSION $1
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "FileVersion", "$(printf '%s' "$1" | tr , .)\0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1252
  END
END
EOF
}

english() {  # english PRODUCT FILEVERSION
  strings "$1" "Borland Studio Projects" "RAD Studio" "Projects" "Default" "Project Manager" "Close"
  version "$2"
}

german() {  # german PRODUCT FILEVERSION
  strings "$1" "Borland Studio-Projekte" "RAD Studio" "Projekte" "Standard" "Projektverwaltung" "Schlie\x00dfen"
  version "$2"
}

build() {  # build FILE (the resource script on standard input)
  local name=${1##*/}
  cat > "$work/$name.rc"
  "$windres" -i "$work/$name.rc" -o "$work/$name.o"
  mkdir -p "$(dirname "$1")"
  "$gcc" -shared -nostdlib -s -Wl,-e,0 -Wl,--no-insert-timestamp -Wl,--image-base,0x20000000 -o "$1" "$work/$name.o"
  chmod 644 "$1"
}

studio=$driveC/Program\ Files/CodeGear/RAD\ Studio/5.0/bin
english "CodeGear RAD Studio 2007" 11,0,2902,10471 | build "$studio/coreide100.bpl"
studio=$driveC/Program\ Files\ \(x86\)/Embarcadero/RAD\ Studio/9.0/bin
english "Embarcadero RAD Studio XE2" 16,0,4504,48759 | build "$studio/coreide160.bpl"
studio=$driveC/Program\ Files\ \(x86\)/Embarcadero/Studio/19.0/bin
english "Embarcadero RAD Studio 10.2 Tokyo" 25,0,29899,2631 | build "$studio/coreide250.bpl"
german "Embarcadero RAD Studio 10.2 Tokyo" 25,0,29899,2631 | build "$studio/coreide250.DE"
studio=$driveC/Program\ Files\ \(x86\)/Embarcadero/Studio/23.0/bin
english "Embarcadero RAD Studio 12 Athens" 29,0,55362,2017 | build "$studio/coreide290.bpl"
studio=$driveC/Program\ Files\ \(x86\)/Embarcadero/Studio/37.0/bin
english "Embarcadero RAD Studio 13 Florence" 37,0,57242,3601 | build "$studio/coreide370.bpl"
