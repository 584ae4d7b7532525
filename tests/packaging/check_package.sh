#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a scratch root as `dpkg -x` would on a
# clean machine, checks what desktops and package tools read, and starts the installed program.
set -euo pipefail
build_dir="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Uncompressed: the sanitizer build's programs are large and the check is about contents, not size.
(cd "$work" && cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" \
    -D CPACK_DEBIAN_COMPRESSION_TYPE=none >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/*.deb)
[ -f "${debs[0]}" ] || fail "no package built"
deb="${debs[0]}"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
if grep -Eq -- '-dev([ ,(]|$)' <<<"$depends"; then fail "development package among the dependencies"; fi
for needed in libqt6widgets6 libqt6serialport6 libqt6network6 qt6-qpa-plugins; do
    grep -q "$needed" <<<"$depends" || fail "dependency $needed missing"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
for program in TAMO-Setup tamo-setup-sim tamo-setup-cli; do
    [ -x "$usr/bin/$program" ] || fail "$program not installed"
done
desktop-file-validate "$usr/share/applications/com.brelom.tamosetup.desktop"
appstreamcli validate --pedantic --no-net "$usr/share/metainfo/com.brelom.tamosetup.metainfo.xml"
for size in 16 24 32 48 64 128 256; do
    icon="$usr/share/icons/hicolor/${size}x${size}/apps/com.brelom.tamosetup.png"
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $size missing or of the wrong size"
done
[ -f "$usr/share/icons/hicolor/scalable/apps/com.brelom.tamosetup.svg" ] || fail "scalable icon missing"
[ -f "$usr/share/tamo-setup/FormTamoSetupInit.sil" ] || fail "translation tables missing"

"$usr/bin/tamo-setup-sim" --help >/dev/null || fail "tamo-setup-sim --help"
# The command-line tool starts without a display and without touching the user's settings.
clihome="$work/clihome"
mkdir -p "$clihome"
HOME="$clihome" XDG_CONFIG_HOME="$clihome/.config" LC_ALL=C "$usr/bin/tamo-setup-cli" --help >"$work/cli-help.txt" \
    || fail "tamo-setup-cli --help"
grep -q "Exit codes:" "$work/cli-help.txt" || fail "tamo-setup-cli --help names no exit codes"
[ -z "$(ls -A "$clihome")" ] || fail "tamo-setup-cli --help wrote into the home folder"

# A first start of a new user, with the language chosen before, so no dialog waits for an answer.
home="$work/home"
mkdir -p "$home/.config/BRELOM"
printf '[General]\nLanguage=2\n' >"$home/.config/BRELOM/TAMO-Setup.conf"
status=0
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" QT_QPA_PLATFORM=offscreen \
    timeout 120 "$usr/bin/TAMO-Setup" --quit-when-shown /LOGFILE || status=$?
[ "$status" -eq 0 ] || fail "the installed program did not show its start-up window (exit $status)"
[ -f "$home/.local/share/BRELOM/TAMO-Setup/TAMO-Setup.log" ] || fail "log not in the per-user data folder"
if ls "$usr/bin" | grep -q '\.log$'; then fail "log written beside the installed program"; fi
echo "package check passed: $(basename "$deb")"
