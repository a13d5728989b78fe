# Bash completion for qeldev: commands, the verbs of each command, options, and file names
# where a file is expected.
_qeldev() {
  local current=${COMP_WORDS[COMP_CWORD]}
  local commands="compile doctor experts expr gen help helpfiles history install list msbuild packages palette paths pp project reg repository show tools undo uninstall uses"
  local global="--demo --demo-reset --drive --dry-run --force --help --json --native --registry --verbose --version --wine-prefix"
  # Options that take a value: the word after one is that value, not a command or verb.
  local valued=" --wine-prefix --registry --drive --platform --kind --section --config --global --property --items 
    --msbuild-bin-path --tools-version -D -U -I --exclude --value --compiler-version --rtl-version -c -v --repeat --define --output-dir --dcp-dir --set --module -o --output 
    --manifest -j --jobs "
  local command="" positionals=0 i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == -* ]]; then
      [[ $valued == *" $word "* ]] && ((i++))
    elif [[ -z $command ]]; then
      command=$word
    else
      ((positionals++))
    fi
  done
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
  mapfile -t COMPREPLY < <(compgen -f -- "$current")
}
complete -o filenames -F _qeldev qeldev
