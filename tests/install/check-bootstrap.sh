#!/usr/bin/env bash
# tools/bootstrap on a machine whose package manager another program holds, and its udev rule
# beside a packaged one. apt-get, dpkg-query, lslocks, id, udevadm, date and sleep are stand-ins on
# PATH (the last two a clock the waits move on), so nothing of the machine is changed or waited for.
#   check-bootstrap.sh <source dir> <work dir>
set -euo pipefail
source=$1
work=$2
rm -rf "$work"
mkdir -p "$work/bin" "$work/tools/install" "$work/state"
fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$source/tools/bootstrap" "$source/tools/install-udev-rule" "$work/tools/"
cp "$source/tools/install/70-karvo-sela.rules" "$work/tools/install/"
rule=$work/tools/install/70-karvo-sela.rules
state=$work/state
stub() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
# Every package is missing; the caller is root. The lock is held for as many looks as the file
# "held" says (-1: for ever); with "long", the lock table has many more lines after the holder's.
stub dpkg-query 'echo "deinstall ok config-files"'
stub id '[[ $1 == -u ]] && echo 0'
stub lslocks "held=\$(cat $state/held)
(( held != 0 )) || exit 0
(( held < 0 )) || echo \$((held - 1)) >$state/held
echo 'unattended-upgr 4242 /var/lib/dpkg/lock-frontend'
[[ ! -e $state/long ]] || seq 1 200000 | sed 's|.*|other & /run/other-&.lock|'"
stub apt-get "[[ \$(cat $state/held) -eq 0 ]] || { echo 'E: Could not get lock /var/lib/dpkg/lock-frontend' >&2; exit 100; }
echo \"\$*\" >>$state/apt-get"
stub udevadm "echo \"\$*\" >>$state/udevadm"
stub date "[[ \$1 == +%s ]] && cat $state/clock"
stub sleep "echo \$((\$(cat $state/clock) + \$1)) >$state/clock"
export PATH=$work/bin:$PATH

mv "$work/tools/install-udev-rule" "$work/tools/install-udev-rule.real"
stub_rule="$work/tools/install-udev-rule"
printf '#!/usr/bin/env bash\ntouch %s/rule-installed\n' "$state" >"$stub_rule"
chmod +x "$stub_rule"
# Runs the bootstrap with the lock held for that many looks; its exit code in $code.
bootstrap() {
    echo "$1" >"$state/held"
    echo 1000 >"$state/clock"
    rm -f "$state/apt-get" "$state/rule-installed"
    set +e
    "$work/tools/bootstrap" --test 2>"$work/bootstrap.err" >/dev/null
    code=$?
    set -e
}

# The bootstrap says who holds the package manager, once, waits for it, and gives apt-get what is
# left of the 10 minutes as its lock time-out.
bootstrap 2
[[ $code -eq 0 ]] || fail "the bootstrap failed ($code): $(cat "$work/bootstrap.err")"
[[ $(grep -c "unattended-upgr (pid 4242) holds the package manager; waiting for it to finish (10 of 10 minutes left)" \
      "$work/bootstrap.err") -eq 1 ]] || fail "the bootstrap did not say once that it waits: $(cat "$work/bootstrap.err")"
[[ $(grep -c -- "^-o DPkg::Lock::Timeout=590 " "$state/apt-get") -eq 2 ]] ||
    fail "apt-get was not given what is left of the wait: $(cat "$state/apt-get")"
grep -q "^-o DPkg::Lock::Timeout=590 install .*libfontconfig-dev" "$state/apt-get" || fail "libfontconfig-dev is not installed"
[[ -e $state/rule-installed ]] || fail "the bootstrap as root did not install the udev rule"

# A lock table longer than a pipe holds, the holder first: no broken pipe ends the bootstrap.
touch "$state/long"
bootstrap 1
rm "$state/long"
[[ $code -eq 0 ]] || fail "the bootstrap ended with $code over a long lock table: $(cat "$work/bootstrap.err")"
grep -q "unattended-upgr (pid 4242) holds the package manager" "$work/bootstrap.err" || fail "the holder was not named"

# A package manager held for good: the bootstrap gives up after 10 minutes in all, says why, and
# runs no apt-get.
bootstrap -1
[[ $code -eq 1 ]] || fail "a package manager held for good ends the bootstrap with $code, not 1"
[[ $(cat "$state/clock") -eq 1600 ]] || fail "the bootstrap waited $(($(cat "$state/clock") - 1000)) s, not 600"
grep -q "unattended-upgr (pid 4242) still holds the package manager after 10 minutes" "$work/bootstrap.err" ||
    fail "the bootstrap did not say why it gave up: $(cat "$work/bootstrap.err")"
[[ ! -e $state/apt-get ]] || fail "apt-get ran while the package manager was held"
mv "$work/tools/install-udev-rule.real" "$stub_rule"

# The rule goes into the local folder, or brings an older copy there up to date, and udev reads it.
install_rule() { "$work/tools/install-udev-rule" "$work/etc" "$work/lib" 2>"$work/rule.err"; }
mkdir -p "$work/etc" "$work/lib"
install_rule || fail "the rule was not installed: $(cat "$work/rule.err")"
cmp -s "$rule" "$work/etc/70-karvo-sela.rules" || fail "the rule is not in the local folder"
grep -qx "control --reload-rules" "$state/udevadm" || fail "udev was not told to read the rule"
echo "# an older rule" >"$work/etc/70-karvo-sela.rules"
install_rule && cmp -s "$rule" "$work/etc/70-karvo-sela.rules" || fail "an older copy was not brought up to date"

# Beside a packaged rule of the same name nothing is copied; a local copy left from before is
# named, not removed.
rm "$work/etc/70-karvo-sela.rules"
cp "$rule" "$work/lib/"
install_rule || fail "the rule beside a packaged one failed: $(cat "$work/rule.err")"
[[ ! -e $work/etc/70-karvo-sela.rules ]] || fail "the rule was copied over a packaged one"
echo "# a copy from before" >"$work/etc/70-karvo-sela.rules"
install_rule
grep -q "hides the installed $work/lib/70-karvo-sela.rules" "$work/rule.err" || fail "the hiding copy is not named"
[[ $(cat "$work/etc/70-karvo-sela.rules") == "# a copy from before" ]] || fail "the local copy was changed"

# Without udev's local folder nothing is made.
"$work/tools/install-udev-rule" "$work/no-udev" "$work/no-lib" || fail "the rule without udev failed"
[[ ! -e $work/no-udev ]] || fail "a rules folder was made where udev has none"
rm -rf "$work"
