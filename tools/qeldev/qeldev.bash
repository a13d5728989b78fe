# Bash completion for qeldev: commands, the verbs of each command, options, the values of
# --kind and --platform, the IDE codes of the chosen machine, and file names where a file is
# expected.

# _qeldev_ide_codes QELDEV MACHINE-OPTION...: the version codes that `list --json` gives on
# that machine, remembered per machine so that only the first <TAB> runs qeldev.
_qeldev_ide_codes() {
  local key="$*"
  if [[ $key != "${_qeldev_codes_key-}" ]]; then
    _qeldev_codes=$("$@" list --json 2>/dev/null | sed -n 's/.*"versionCode": *"\([^"]*\)".*/\1/p' | tr '\n' ' ')
    _qeldev_codes_key=$key
  fi
  echo "$_qeldev_codes"
}

_qeldev() {
  local current=${COMP_WORDS[COMP_CWORD]}
  local commands="compile doctor experts expr gen help helpfiles history install list msbuild packages palette paths pp project reg repository show tools undo uninstall uses"
  local global="--demo --demo-reset --drive --dry-run --force --help --json --native --registry --verbose --version --wine-prefix"
  # Options that take a value: the word after one is that value, not a command or verb.
  local valued=" --wine-prefix --registry --drive --platform --kind --section --config --global --property --items 
    --msbuild-bin-path --tools-version -D -U -I --exclude --value --compiler-version --rtl-version -c -v --repeat --define --output-dir --dcp-dir --set --module -o --output 
    --manifest -j --jobs "
  # The options that choose the machine, passed on to qeldev when it lists the IDE codes
  # (not --demo-reset: a <TAB> must change nothing).
  local machineFlags=" --demo --native " machineValued=" --wine-prefix --registry --drive "
  local command="" positionals=0 allIdes="" i word chosen=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == -* ]]; then
      [[ $machineFlags == *" $word "* ]] && chosen+=("$word")
      [[ $machineValued == *" $word "* ]] && chosen+=("$word" "${COMP_WORDS[i + 1]}")
      [[ $word == --all-ides || $word == --manifest ]] && allIdes=1
      [[ $valued == *" $word "* ]] && ((i++))
    elif [[ -z $command ]]; then
      command=$word
    else
      ((positionals++))
    fi
  done
  case ${COMP_WORDS[COMP_CWORD - 1]} in
    --kind)
      mapfile -t COMPREPLY < <(compgen -W "search browsing debugdcu bpl dcp cpp-search cpp-browsing cpp-library cpp-include" -- "$current")
      return ;;
    --platform)
      mapfile -t COMPREPLY < <(compgen -W "Win32 Win64 OSX32 Win64x OSX64 OSXARM64 Linux64 iOSDevice64 iOSSimARM64 Android Android64" -- "$current")
      return ;;
  esac
  if [[ $current == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$global" -- "$current")
    return
  fi
  if [[ -z $command ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$current")
    return
  fi
  # The verbs stand after the installation (or the file for uses), or right after the command.
  local verbs="" at=1
  case $command in
    paths) verbs="show add remove" ;;
    tools) verbs="list add remove" ;;
    repository) verbs="list remove" ;;
    packages) verbs="list add remove disable enable" ;;
    experts) verbs="list add remove" ;;
    helpfiles) verbs="list add remove" ;;
    uses) verbs="list add insert remove remove-unit" ;;
    reg) verbs="list export import" at=0 ;;
    msbuild) verbs="eval set" at=0 ;;
    gen) verbs="containers excdlg" at=0 ;;
    help) verbs=$commands at=0 ;;
  esac
  if [[ -n $verbs && $positionals == "$at" ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$verbs" -- "$current")
    return
  fi
  # The commands whose first argument is an installation (unless --all-ides or --manifest
  # stands for it).
  case " show paths palette tools repository packages experts helpfiles compile install uninstall doctor " in
    *" $command "*)
      if [[ $positionals == 0 && -z $allIdes ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_qeldev_ide_codes "${COMP_WORDS[0]}" "${chosen[@]}")" -- "$current")
        return
      fi ;;
  esac
  mapfile -t COMPREPLY < <(compgen -f -- "$current")
}
complete -o filenames -F _qeldev qeldev
