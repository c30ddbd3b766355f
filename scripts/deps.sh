#!/usr/bin/env bash
# Installs the Debian packages one set-up command needs when they are missing and
# we are root; otherwise prints the exact apt-get line and fails.
#   scripts/deps.sh run       building and running the program
#   scripts/deps.sh test      that, and the tests, benchmarks and fuzz targets
#   scripts/deps.sh package   checking the Debian packages (lintian)
set -euo pipefail
# libncurses-dev: ncurses' terminfo library (libtinfo.a, term.h), through which the
# terminal host reads the terminal's description; the programs link it statically.
run_packages=(cmake ninja-build g++ libncurses-dev)
# ncurses-base, ncurses-term: the terminfo entries the terminal tests run under;
# tmux, screen: the multiplexers they run in.
test_packages=("${run_packages[@]}" clang pkg-config libgtest-dev libgmock-dev
               libbenchmark-dev libvterm-dev libshp-dev dialog whiptail mandoc strace
               ncurses-base ncurses-term tmux screen)
package_packages=(lintian)
case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${test_packages[@]}") ;;
  package) packages=("${package_packages[@]}") ;;
  *) echo "usage: $0 run|test|package" >&2; exit 64 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
