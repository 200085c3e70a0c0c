#!/usr/bin/env bash
# The Debian package cpack makes of the build, as a distribution takes it: lintian finds no error
# and no warning, its Installed-Size is the size of what it unpacks, and its control data has the
# maintainer's address, the long description, the recommended file dialogs and the postinst that
# has udev apply the rule to devices already plugged in.
#   check-package.sh <build dir> <work dir>
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/*.deb)
deb=${debs[0]}
[[ -f $deb ]] || fail "cpack made no package: $(cat "$work/cpack.log")"

lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1 ||
    fail "lintian: $(cat "$work/lintian.txt")"
! grep -E "^[EW]: " "$work/lintian.txt" || fail "lintian has errors or warnings"

# What the package unpacks is cpack's staging folder of it.
staged=("$work"/_CPack_Packages/*/DEB/karvo-sela-v2-*/)
installed=$(dpkg-deb -f "$deb" Installed-Size)
unpacked=$(du -sk --apparent-size "${staged[0]}usr" | cut -f1)
(( installed * 10 >= unpacked * 9 && installed * 10 <= unpacked * 11 )) ||
    fail "Installed-Size is $installed KiB for $unpacked KiB unpacked"

dpkg-deb -f "$deb" Maintainer | grep -qE "^[^<]+ <[^@>]+@[^>]+>$" || fail "the maintainer has no address"
[[ $(dpkg-deb -f "$deb" Description | wc -l) -gt 2 ]] || fail "the package has no long description"
dpkg-deb -f "$deb" Recommends | grep -q "zenity | kdialog" || fail "the file dialogs are not recommended"
dpkg-deb -I "$deb" postinst | grep -q "udevadm trigger --subsystem-match=hidraw --action=add" ||
    fail "the postinst does not apply the udev rule to plugged devices"
rm -rf "$work"
