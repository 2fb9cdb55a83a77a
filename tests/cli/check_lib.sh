# What every check of talvador-cli by real tools starts with. Sourced, with
# the check's own arguments:
#   source "$(dirname "$0")/check_lib.sh"   (the check: NAME.sh PROGRAM [LOADER])
# sets `program` and `loader` (Wine, for the Windows build), makes a fresh
# folder `work` and goes into it (left behind when KEEP is set, removed at
# the end otherwise), and gives `fail MESSAGE` and `run ARGUMENTS` (the
# program's output into run.out, its exit status returned).
program=$1
loader=${2:-}
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
run() { ${loader:+"$loader"} "$program" "$@" >run.out 2>&1; }
