# Sourced by the tests that run Wine in a prefix of their own:
#   source "$(dirname "$0")/../fresh_prefix.sh"
#   make_fresh_prefix
# makes WINEPREFIX a fresh prefix: a copy of the one that the test command
# keeps as wineboot left it (TALVADOR_FRESH_PREFIX), or else one made here
# with wineboot. It needs `wine`, `wineserver` and `fail` set.
make_fresh_prefix() {
    local fresh=${TALVADOR_FRESH_PREFIX:-}
    if [ -n "$fresh" ] && [ -f "$fresh/system.reg" ]; then
        cp -a "$fresh" "$WINEPREFIX" || fail "cannot copy $fresh"
    else
        "$wine" wineboot -i >/dev/null 2>&1
        "$wineserver" -w
    fi
}
