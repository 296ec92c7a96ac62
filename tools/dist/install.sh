#!/bin/sh
# Installs Quarn Velmoor into your own plug-in folders, no root rights needed:
#   ./install.sh               VST2 -> ~/.vst, VST3 -> ~/.vst3, LV2 -> ~/.lv2, CLAP -> ~/.clap
#   ./install.sh --uninstall   removes what it installed from there
# Run it from the unpacked archive. An older version in those folders is replaced.
set -e
here=$(cd "$(dirname "$0")" && pwd)
case "${1:-}" in
  "") action=install ;;
  --uninstall) action=uninstall ;;
  -h|--help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "install.sh: unknown option '$1' (use --uninstall or --help)" >&2; exit 2 ;;
esac
if [ -z "$HOME" ] || [ ! -d "$HOME" ]; then echo "install.sh: HOME is not set to a folder" >&2; exit 1; fi

# format folder, installed name, what the archive holds
set -- "$HOME/.vst" QuarnVelmoor.so "$here/linux-x86_64/QuarnVelmoor.so" \
       "$HOME/.vst3" QuarnVelmoor.vst3 "$here/vst3/QuarnVelmoor.vst3" \
       "$HOME/.lv2" QuarnVelmoor.lv2 "$here/linux-x86_64/lv2/QuarnVelmoor.lv2" \
       "$HOME/.clap" QuarnVelmoor.clap "$here/linux-x86_64/clap/QuarnVelmoor.clap"
while [ $# -gt 0 ]; do
  folder="$1"; name="$2"; source="$3"; shift 3
  if [ "$action" = uninstall ]; then
    if [ -e "$folder/$name" ]; then rm -rf "${folder:?}/$name"; echo "removed $folder/$name"; fi
    continue
  fi
  [ -e "$source" ] || continue
  mkdir -p "$folder"
  rm -rf "${folder:?}/$name.new"
  cp -R "$source" "$folder/$name.new"
  rm -rf "${folder:?}/$name"
  mv "$folder/$name.new" "$folder/$name"
  echo "installed $folder/$name"
done
[ "$action" = install ] && echo "Let your host rescan its plug-ins. The manual: $here/QuarnVelmoor-*-manual.pdf"
exit 0
