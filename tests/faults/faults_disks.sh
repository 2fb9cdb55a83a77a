#!/usr/bin/env bash
# Mounts or unmounts the small disks of the Windows build's fault tests: the
# program under Wine cannot mount them itself (the native tests do).
#   faults_disks.sh mount DIR NAME:PAGES[:ro]...   a tmpfs of PAGES pages at DIR/NAME
#   faults_disks.sh umount DIR
# The mount also leaves DIR/unreadable/video.avi.1, a piece whose every
# read fails (a link to /proc/self/mem, whose offset 0 is never mapped): the
# program under Wine cannot make links.
# Without the right to mount it says why and leaves DIR without the disk, so
# that the tests that need it skip.
set -uo pipefail
action=$1
dir=$2
shift 2
case $action in
mount)
    mkdir -p "$dir/unreadable"
    ln -sfn /proc/self/mem "$dir/unreadable/video.avi.1"
    for disk in "$@"; do
        IFS=: read -r name pages mode <<<"$disk"
        mountpoint -q "$dir/$name" && umount -l "$dir/$name"
        mkdir -p "$dir/$name"
        options=size=$((pages * 4096))
        [ "${mode:-}" = ro ] && options=$options,ro
        if ! mount -t tmpfs -o "$options" tmpfs "$dir/$name" 2>/dev/null; then
            echo "cannot mount a tmpfs at $dir/$name (it needs root): its tests will skip"
            rmdir "$dir/$name"
        fi
    done
    ;;
umount)
    rm -rf "$dir/unreadable"
    for mounted in "$dir"/*; do
        [ -d "$mounted" ] || continue
        mountpoint -q "$mounted" && umount -l "$mounted"
        rmdir "$mounted"
    done
    ;;
esac
exit 0
