#!/bin/sh
# The handheld's start: its devices (screen, sound, input) as a firmware
# has them, udev, then the test's own script from the shared folder /roms;
# the machine powers off when it ends.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
# What a system's start makes beside devtmpfs: bash's <(...) needs /dev/fd.
ln -s /proc/self/fd /dev/fd
ln -s /proc/self/fd/0 /dev/stdin
ln -s /proc/self/fd/1 /dev/stdout
ln -s /proc/self/fd/2 /dev/stderr
for d in /dev/shm /tmp /run /var/tmp /root; do mount -t tmpfs tmpfs "$d"; done
for m in virtio-gpu snd-hda-intel snd-hda-codec-generic evdev uinput; do
    modprobe "$m" || echo "velo-init: cannot load $m"
done
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 roms /roms ||
    { echo "velo-init: cannot mount /roms"; poweroff -f; }
/lib/systemd/systemd-udevd --daemon
udevadm trigger --action=add
udevadm settle --timeout=30
# A sound card's controls start muted; a firmware sets its volume.
amixer scontrols 2>/dev/null | sed "s/^Simple mixer control '\(.*\)',.*/\1/" | while read -r control; do
    amixer -q sset "$control" 0dB unmute 2>/dev/null || amixer -q sset "$control" 100% unmute 2>/dev/null
done
echo "velo-init: up after $(cut -d' ' -f1 /proc/uptime) s"
if [ -x /roms/.machine/guest.sh ]; then
    /roms/.machine/guest.sh > /roms/.machine/guest.log 2>&1
fi
sync
poweroff -f
