#!/bin/busybox sh
# Loads what reaches the root (a folder of the host shared over 9p), mounts
# it read-only and starts the handheld's own start from it.
/bin/busybox --install -s /bin
mkdir -p /proc /sys /dev /newroot
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for ko in $(cat /modules/order); do insmod "$ko" || echo "initramfs: cannot load $ko"; done
if ! mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=262144 root /newroot; then
    echo "initramfs: cannot mount the root"
    poweroff -f
fi
umount /proc /sys /dev
exec switch_root /newroot /sbin/velo-init
