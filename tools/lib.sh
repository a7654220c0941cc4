# SPDX-License-Identifier: MIT
# What the scripts in tools/ share. Each one starts with
#
#   . "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#
# which sets `tools` (this folder), `repo` (the checkout) and `cache` (BATTLESHIPS_CACHE, default
# ~/.cache/battleships, where the Qt builds and their source go), and gives the functions below.

tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$tools")
cache=${BATTLESHIPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/battleships}
script=$(basename "$0")

# usage [STATUS]: prints the calling script's header comment, the lines after the shebang up to
# the first one that is not a comment, and exits with STATUS: 0 (to stdout, for --help) or, by
# default, 2 (to stderr, for a wrong call). The header is the one place the usage is written.
usage() {
  local status=${1:-2}
  local text
  text=$(awk 'NR == 1 { next } !/^#/ { exit } !/SPDX-License-Identifier/ { sub(/^# ?/, ""); print }' "$0")
  if [ "$status" -eq 0 ]; then
    printf '%s\n' "$text"
  else
    printf '%s\n' "$text" >&2
  fi
  exit "$status"
}

# bad_usage MESSAGE: the message and the usage on stderr, exit 2.
bad_usage() {
  echo "$script: $*" >&2
  usage 2
}

# list_packages LIST...: the packages named in the lists, one a line (a list has one a line,
# with # comments and empty lines).
list_packages() {
  cat "$@" | sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$'
}

# missing_packages LIST...: the packages of the lists that dpkg does not have installed, one a
# line. (Not `dpkg -s | grep -q`: grep ends at its match, dpkg then dies of SIGPIPE where its
# output is long, and under pipefail an installed package would count as missing.)
missing_packages() {
  local p status
  list_packages "$@" | while read -r p; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null) || status=
    [ "$status" = installed ] || echo "$p"
  done
}

# cache_lock NAME: holds the lock file NAME.lock in the cache from here until the script ends,
# after waiting for whoever holds it. Every script that changes a shared part of the cache takes
# that part's lock.
cache_lock() {
  local fd
  mkdir -p "$cache"
  exec {fd}>"$cache/$1.lock"
  flock "$fd"
}

# multiarch: the machine's multiarch tuple (x86_64-linux-gnu on amd64), where Debian keeps its
# libraries and their CMake packages: /usr/lib/$(multiarch)/cmake.
multiarch() {
  dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null ||
    { echo "$script: dpkg-architecture failed (the dpkg-dev package)" >&2; return 1; }
}
