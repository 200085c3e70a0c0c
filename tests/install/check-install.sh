#!/usr/bin/env bash
# Installs the build as a package would (DESTDIR, prefix /usr) and checks what a desktop and a
# user meet: the files in their places, the menu entry and metainfo valid, the udev rule, and the
# installed program started from outside the build tree, which opens its window on the virtual
# devices and writes nothing outside the per-user folders.
#   check-install.sh <build dir> <work dir> <source dir>
set -euo pipefail
build=$1
work=$2
source=$3
rm -rf "$work"
mkdir -p "$work"
root=$work/root
fail() { echo "FAIL: $*" >&2; exit 1; }
# Width and height from a PNG's header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr
program=$usr/libexec/karvo-sela-v2
data=$usr/share/karvo-sela-v2

for path in "$program/sela" "$data/skin/res.xml" "$data/skin/lang/en.xml" "$data/DefaultData/Language.config" \
            "$usr/bin/sela-send" "$usr/share/applications/com.karvo.selav2.desktop" \
            "$usr/share/metainfo/com.karvo.selav2.metainfo.xml" \
            "$usr/share/icons/hicolor/scalable/apps/com.karvo.selav2.svg" "$usr/lib/udev/rules.d/70-karvo-sela.rules"; do
    [[ -e $path ]] || fail "not installed: ${path#"$root"}"
done
for size in 48 64 128 256; do
    icon=$usr/share/icons/hicolor/${size}x${size}/apps/com.karvo.selav2.png
    [[ -e $icon ]] || fail "no ${size} px icon"
    [[ $(png_size "$icon") == "${size}x${size}" ]] || fail "the ${size} px icon is $(png_size "$icon")"
done
# The program's folders are links into share/; the command starts the program (below).
for folder in skin DefaultData; do
    [[ -L $program/$folder && -d $program/$folder/ ]] || fail "$folder beside the program does not lead into share/"
done
grep -qx "/usr/bin/karvo-sela-v2" "$build/install_manifest.txt" || fail "the install manifest lacks bin/karvo-sela-v2"
# The fonts are the system's, found through fontconfig: no Font folder, no link out of the tree.
for font in "$data/Font" "$program/Font"; do
    [[ ! -e $font && ! -L $font ]] || fail "a Font folder is installed: ${font#"$root"}"
done
outside=$(find "$root" -type l -lname '/*')
[[ -z $outside ]] || fail "links lead out of the install tree: $outside"

desktop=$usr/share/applications/com.karvo.selav2.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the menu entry"
grep -qx "StartupWMClass=karvo-sela-v2" "$desktop" || fail "the menu entry's StartupWMClass is not the window's class"
# A Chinese desktop shows its own name and summary, as the program starts in Chinese there.
for key in Name Comment; do
    grep -q "^$key\[zh_CN\]=." "$desktop" || fail "the menu entry has no Chinese $key"
done
metainfo=$usr/share/metainfo/com.karvo.selav2.metainfo.xml
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli refuses the metainfo"
for tag in name summary; do
    grep -q "<$tag xml:lang=\"zh-CN\">.*</$tag>" "$metainfo" || fail "the metainfo has no Chinese $tag"
done
# The whole tree as AppStream sees it: the component's id names its files and its icon.
appstreamcli validate-tree --no-net "$root" >"$work/validate-tree.txt" 2>&1 ||
    fail "appstreamcli refuses the install tree: $(cat "$work/validate-tree.txt")"
! grep -E "^[EWI]:" "$work/validate-tree.txt" || fail "appstreamcli has findings on the install tree"
grep -qx "Icon=com.karvo.selav2" "$desktop" || fail "the menu entry's icon is not named after the component"
# Its screenshot is a picture of the gallery, by the name it has there.
shot=$(sed -n 's|.*<image>.*/screenshots/\([^<]*\)</image>.*|\1|p' "$metainfo")
[[ -n $shot && -f $source/docs/gallery/$shot ]] || fail "the metainfo's screenshot '$shot' is not a picture of the gallery"

# The manual pages: the program's names its environment, its files and sela-send's page; sela-send's
# lists the messages other programs send, each with an example.
manual() { gzip -dc "$usr/share/man/man1/$1.1.gz"; }
manual karvo-sela-v2 >"$work/karvo-sela-v2.1"
for section in ENVIRONMENT FILES "SEE ALSO"; do
    grep -qx "\.SH \"\?$section\"\?" "$work/karvo-sela-v2.1" || fail "the program's manual page has no $section"
done
for told in SELA_HID SELA_DEBUG "registry.json" "70-karvo-sela.rules" "sela-send (1)"; do
    grep -qF "$told" "$work/karvo-sela-v2.1" || fail "the program's manual page does not name $told"
done
manual sela-send >"$work/sela-send.1"
for example in Game_End Game_Kill Game_Death 'sela\-send Game_Start 0 9' "EBF17}' 1 0" \
               "\\-\\-reply\\fR '{4695579F" "\\-\\-listen\\fR '{4695579F"; do
    grep -qF -- "$example" "$work/sela-send.1" || fail "sela-send's manual page lacks $example"
done

# --help and --version answer and end; an unknown argument gets the usage and exit code 2.
"$usr/bin/karvo-sela-v2" --help | grep -q "^Usage: karvo-sela-v2" || fail "--help prints no usage"
"$usr/bin/karvo-sela-v2" --version | grep -qx "karvo-sela-v2 [0-9][0-9.]*" || fail "--version prints no version"
set +e
"$usr/bin/karvo-sela-v2" --no-such-option >/dev/null 2>"$work/usage.txt"
code=$?
set -e
[[ $code -eq 2 ]] || fail "an unknown option ends with $code, not 2"
grep -q "^Usage: karvo-sela-v2" "$work/usage.txt" || fail "an unknown option prints no usage"

# A user with a fresh account starts the installed program from elsewhere.
home=$work/home
mkdir -p "$home/.local/share" "$home/.config" "$work/run" "$work/cwd" "$work/tmp"
chmod 700 "$work/run"
# The user's start: from the folder cwd, on the virtual devices under Xvfb, with no desktop bus;
# the program saves its window as window.png and ends. Its output goes to the log given; more
# variables of the environment may follow. The time-out is one only a hang reaches: at a full load
# of the machine's cores a start under the sanitizers takes minutes.
start_as_user() {
    local command=$1 log=$2
    rm -f "$work/window.png"
    (
        cd "$work/cwd"
        env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp" \
            DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/no-bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/run/no-bus" \
            SELA_HID=virtual SELA_SCREENSHOT="$work/window.png" "${@:3}" \
            timeout 300 xvfb-run -a -s "-screen 0 1920x1080x24" "$command"
    ) >"$log" 2>&1 || fail "$command failed: $(cat "$log")"
}
find "$root" | sort >"$work/tree-before.txt"
start_as_user "$usr/bin/karvo-sela-v2" "$work/program.log"
[[ -s $work/window.png ]] || fail "the installed program showed no window"
find "$root" | sort >"$work/tree-after.txt"
cmp -s "$work/tree-before.txt" "$work/tree-after.txt" || fail "the program wrote into its install tree"
strays=$(cd "$home" && find . -type f ! -path './.local/share/*' ! -path './.config/*' ! -path './.local/state/*')
[[ -z $strays ]] || fail "the program wrote outside the per-user folders: $strays"
[[ -z $(ls -A "$work/cwd") ]] || fail "the program wrote into the folder it was started from"
[[ -n $(find "$home/.local/share" -type f) ]] || fail "the program kept no profile in the data folder"

# A system without the Noto fonts (fontconfig sees DejaVu only, with the system's rules): each missing family is named on
# standard error with the font that draws in its place, and the window still opens.
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>$work/fontconfig-cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
CONF
start_as_user "$usr/bin/karvo-sela-v2" "$work/fontless.log" FONTCONFIG_FILE="$work/fonts.conf"
for family in "Noto Sans CJK SC" "Noto Sans" "Noto Sans Thai" "Noto Sans CJK TC"; do
    grep -q "the font \"$family\" is not installed and the skin has no .*/Font/.*; \"DejaVu Sans\" draws in its place" \
        "$work/fontless.log" || fail "the missing font $family is not named: $(cat "$work/fontless.log")"
done
[[ -s $work/window.png ]] || fail "the program without its fonts showed no window"
! grep -q "is not installed" "$work/program.log" || fail "a font is named missing on a system that has it: $(cat "$work/program.log")"
rm -rf "$work"
