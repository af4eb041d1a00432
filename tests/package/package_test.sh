#!/usr/bin/env bash
# Makes the Debian package from an already-built tree and checks what it holds:
#   - the control fields, with the dependencies found from the programs' libraries;
#   - exactly the files the package ships, nothing outside /usr;
#   - manual pages that render without a warning, carry the version, and give every
#     long option that the programs' --help prints an entry of its own;
#   - a valid desktop entry whose program and icon are in the package, a 48 x 48 icon;
#   - an example settings file whose every key is an option of the console's page, and
#     which the console accepts with its keys uncommented;
#   - a machine-readable copyright file, a changelog of this version compressed without
#     a time stamp, and a manual page that documents the status file's fields;
#   - a systemd user unit that systemd-analyze verifies (in system mode, which parses a
#     user unit too; the user mode needs a running user manager), running the package's
#     console headless with every link opened, in the folder the manual page names;
#   - no error and no warning from lintian.
# Runs the programs extracted from the package, not the build tree's.
#
#   package_test.sh CPACK BUILD_DIR SCRATCH_DIR VERSION
# Exits 0 when every check passes; otherwise names each failed check on standard error.
set -euo pipefail
# man and groff warn about a missing locale, and sort orders by it: use one that exists.
export LC_ALL=C.UTF-8

cpack=$1
build=$2
scratch=$3
version=$4

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack did not make the package" >&2
  exit 1
fi
deb="$scratch/tarvel_${version}_$(dpkg --print-architecture).deb"
if [ ! -f "$deb" ]; then
  echo "FAIL: no $deb; cpack made:" >&2
  ls "$scratch" >&2
  exit 1
fi

# Control fields. The dependencies must come from the programs (dpkg-shlibdeps), so the
# C and C++ runtimes and Qt's widget library are among them.
[ "$(dpkg-deb -f "$deb" Package)" = tarvel ] || fail "Package is not 'tarvel'"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
  fail "Version is '$(dpkg-deb -f "$deb" Version)', not '$version'"
depends=$(dpkg-deb -f "$deb" Depends)
depends_names=$(tr ',|' '\n' <<<"$depends" | sed 's/([^)]*)//; s/ //g')
for lib in libc6 libstdc++6 libqt6widgets6; do
  grep -qxF "$lib" <<<"$depends_names" || fail "Depends lacks $lib: '$depends'"
done

# Contents: these files and no others (directories aside).
shipped=(
  ./usr/bin/tarvel
  ./usr/bin/tarvel-sim
  ./usr/bin/tarvel-log
  ./usr/share/man/man1/tarvel.1.gz
  ./usr/share/man/man1/tarvel-sim.1.gz
  ./usr/share/man/man1/tarvel-log.1.gz
  ./usr/share/applications/tarvel.desktop
  ./usr/share/icons/hicolor/scalable/apps/tarvel.svg
  ./usr/share/icons/hicolor/48x48/apps/tarvel.png
  ./usr/share/doc/tarvel/tarvel.ini
  ./usr/share/doc/tarvel/copyright
  ./usr/share/doc/tarvel/changelog.gz
  ./usr/lib/systemd/user/tarvel.service
)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
expected=$(printf '%s\n' "${shipped[@]}" | sort)
if [ "$files" != "$expected" ]; then
  fail "the package's files differ from the list (< package, > list):"
  diff <(echo "$files") <(echo "$expected") >&2 || true
fi
outside=$(dpkg-deb -c "$deb" | awk '{print $NF}' | grep -Ev '^\./(usr/.*)?$' || true)
[ -z "$outside" ] || fail "paths outside /usr: $outside"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"

# Manual pages: decompressed from the package, rendered with warnings on, then as plain
# text on lines too long to wrap, so that every entry's tag stands on a line of its own.
render() {  # render PAGE: plain text of the page on standard output
  groff -man -Tascii -rLL=300n -P-cbou "$1"
}
for page in tarvel tarvel-sim tarvel-log; do
  src="$scratch/$page.1"
  if ! gzip -dc "$root/usr/share/man/man1/$page.1.gz" >"$src"; then
    fail "$page.1.gz is not a gzip file"
    continue
  fi
  warnings=$(groff -ww -man -z "$src" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $page.1: $warnings"
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $page.1.gz: $warnings"
  lexgrog "$src" >/dev/null || fail "$page.1 has no NAME line that whatis can read"
  render "$src" >"$scratch/$page.txt"
  grep -qF "tarvel $version" "$scratch/$page.txt" || fail "$page.1 does not carry version $version"

  if ! "$root/usr/bin/$page" --help >"$scratch/$page.help" 2>&1; then
    fail "$page --help failed:"
    cat "$scratch/$page.help" >&2
    continue
  fi
  options=$(grep -oE -- '--[a-z0-9][a-z0-9-]*' "$scratch/$page.help" | sort -u)
  [ -n "$options" ] || fail "$page --help prints no long option"
  for option in $options; do
    grep -Eq -- "^ *(-[A-Za-z], )?$option( |,|=|$)" "$scratch/$page.txt" ||
      fail "$page.1 has no entry for $option, which $page --help prints"
  done
done

# Desktop entry: valid, starting a program of the package with an icon of the package.
desktop="$root/usr/share/applications/tarvel.desktop"
complaints=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$complaints" ] || fail "desktop-file-validate: $complaints"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$exec_program" ] || fail "Exec '$exec_program' is not a program of the package"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for file in "scalable/apps/$icon.svg" "48x48/apps/$icon.png"; do
  [ -s "$root/usr/share/icons/hicolor/$file" ] || fail "no icon $file for Icon '$icon'"
done
# A PNG starts with its 8-byte signature, then the IHDR chunk: width and height at 16.
png="$root/usr/share/icons/hicolor/48x48/apps/$icon.png"
header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
[ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$icon.png is not a PNG file"
[ "${header:32:16}" = 0000003000000030 ] || fail "$icon.png is not 48 x 48 pixels"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "$icon.svg is not SVG"

# Example settings: every key, commented out or not, is an option of the console's page.
example="$root/usr/share/doc/tarvel/tarvel.ini"
keys=$(sed -nE 's/^[#;]? *([a-z0-9-]+) *=.*/\1/p' "$example")
[ -n "$keys" ] || fail "the example settings file names no key"
for key in $keys; do
  grep -Eq -- "^ *--$key( |$)" "$scratch/tarvel.txt" ||
    fail "example settings key '$key' is not an option in tarvel.1"
done

# The console accepts the example with every key uncommented that its --help offers as
# an option (a refused setting exits with code 2 before any window exists).
sed -E 's/^[#;] *([a-z0-9-]+ *=)/\1/' "$example" >"$scratch/uncommented.ini"
for key in $keys; do
  grep -qE -- "--$key( |,|=|$)" "$scratch/tarvel.help" ||
    sed -i -E "s/^($key *=)/# \1/" "$scratch/uncommented.ini"
done
mkdir -p "$scratch/run" && chmod 700 "$scratch/run"
if ! (cd "$scratch/run" && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/run" \
  "$root/usr/bin/tarvel" --config "$scratch/uncommented.ini" --screenshot shot.png \
  >console.log 2>&1); then
  fail "tarvel refuses the example settings with their keys uncommented:"
  cat "$scratch/run/console.log" >&2
fi

# Copyright: Debian's machine-readable format, every file covered.
check_copyright() {
  local copyright="$root/usr/share/doc/tarvel/copyright"
  [ -f "$copyright" ] || return 0  # the list of files has said so
  [ "$(head -n1 "$copyright")" = \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file does not open with the machine-readable format's line"
  for field in 'Files: \*' 'Copyright: .+' 'License: .+'; do
    grep -Eqx "$field" "$copyright" || fail "the copyright file has no '$field' line"
  done
}
check_copyright

# Changelog: gzip without a name or time stamp (bytes 4 to 7 of the header are zero),
# its latest entry this version.
check_changelog() {
  local changelog="$root/usr/share/doc/tarvel/changelog.gz" header logged
  [ -f "$changelog" ] || return 0
  header=$(od -An -tx1 -N8 "$changelog" | tr -d ' \n')
  [ "${header:0:4}" = 1f8b ] || fail "changelog.gz is not a gzip file"
  [ "${header:8:8}" = 00000000 ] || fail "changelog.gz carries a time stamp (gzip without -n)"
  [ "$((0x${header:6:2} & 0x08))" -eq 0 ] ||
    fail "changelog.gz carries a file name (gzip without -n)"
  gzip -dc "$changelog" >"$scratch/changelog" || return 0
  if ! logged=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1); then
    fail "dpkg-parsechangelog cannot read the changelog: $logged"
  elif [ "$logged" != "$version" ]; then
    fail "the changelog's latest entry is '$logged', not '$version'"
  fi
}
check_changelog

# The status file's fields are documented where the package can be read: the console's
# page has a section for them, naming each field the console writes. The help points
# there, not to a README, which the package does not hold.
sed -n '/^STATUS FILE$/,/^[A-Z][A-Z ]*$/p' "$scratch/tarvel.txt" | sed '1d;$d' \
  >"$scratch/statusfields.txt"
[ -s "$scratch/statusfields.txt" ] || fail "tarvel.1 has no STATUS FILE section"
for field in time ended links state seconds_since_data count units checksum_errors \
  reconnects last_error raw_log diagnostic_lines_dropped implausible_depths \
  nmea_sentences_refused nmea_batches_dropped; do
  grep -Eq "^ *([a-z_]+, )?$field(,| |$)" "$scratch/statusfields.txt" ||
    fail "the STATUS FILE section of tarvel.1 has no entry for '$field'"
done
if grep -qF "README" "$scratch/tarvel.help"; then
  fail "tarvel --help points to a README, which the package does not hold"
fi

# Service unit: systemd-analyze verifies it (syntax, the program it starts, its manual
# page) with the package's program and pages in place of the installed ones; it runs
# the console headless with every link opened, restarted on failure, in the folder the
# manual page documents.
check_unit() {
  local unit="$root/usr/lib/systemd/user/tarvel.service" verdict exec_start workdir
  [ -f "$unit" ] || return 0
  mkdir -p "$scratch/unit"
  sed "s|/usr/bin/tarvel|$root/usr/bin/tarvel|g" "$unit" >"$scratch/unit/tarvel.service"
  if ! command -v systemd-analyze >/dev/null; then
    fail "systemd-analyze is not installed (scripts/setup installs it)"
  elif ! verdict=$(MANPATH="$root/usr/share/man" systemd-analyze verify \
    "$scratch/unit/tarvel.service" 2>&1) || [ -n "$verdict" ]; then
    fail "systemd-analyze verify tarvel.service: $verdict"
  fi
  exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
  for word in /usr/bin/tarvel --headless "--open all" "--config "; do
    grep -qF -- "$word" <<<"$exec_start" || fail "the unit's ExecStart lacks '$word': $exec_start"
  done
  grep -qx 'Restart=on-failure' "$unit" || fail "the unit does not restart on failure"
  workdir=$(sed -n 's/^WorkingDirectory=-\{0,1\}%h\//~\//p' "$unit")
  if [ -z "$workdir" ]; then
    fail "the unit has no WorkingDirectory under the home folder"
  elif ! grep -qF -- "$workdir" "$scratch/tarvel.txt"; then
    fail "tarvel.1 does not name the service's folder $workdir"
  fi
}
check_unit

# lintian: no error and no warning (informational tags aside).
if ! command -v lintian >/dev/null; then
  fail "lintian is not installed (scripts/setup installs it)"
elif ! lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1; then
  fail "lintian:"
  cat "$scratch/lintian.log" >&2
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the package is $deb" >&2
  exit 1
fi
echo "package $deb: all checks passed"
