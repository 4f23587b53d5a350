#!/bin/sh
# First boot of the guest (init=/root/stage2.sh): second stage of debootstrap,
# the downloaded packages installed offline, the locales, a ready 32-bit Wine
# prefix. Prints I386VM-BUILD-OK when all of it worked.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root DEBIAN_FRONTEND=noninteractive
mount -t proc proc /proc
mount -t sysfs sys /sys
mountpoint -q /dev || mount -t devtmpfs dev /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /run
step() { echo "I386VM-STEP $(cut -d' ' -f1 /proc/uptime) $*"; }
fail() { echo "I386VM-BUILD-FAILED: $*"; sync; echo o >/proc/sysrq-trigger; sleep 10; }

step second-stage
/debootstrap/debootstrap --second-stage || { tail -50 /debootstrap/debootstrap.log; fail second-stage; }
# The second stage unmounts some of these.
mountpoint -q /proc || mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sys /sys
mountpoint -q /dev || mount -t devtmpfs dev /dev
mkdir -p /dev/pts /dev/shm
mountpoint -q /dev/pts || mount -t devpts devpts /dev/pts

step packages
cp /root/extra/sources.list /etc/apt/sources.list
echo 'APT::Install-Recommends "false";' >/etc/apt/apt.conf.d/90norecommends
mkdir -p /var/lib/apt/lists/partial
cp /root/extra/lists/* /var/lib/apt/lists/
mv /root/extra/debs/*.deb /var/cache/apt/archives/
apt-get install -y --no-download $(cat /root/extra/packages) || fail packages
apt-get clean
rm -rf /var/lib/apt/lists/* /root/extra

step locales
sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
grep -q '^ja_JP.UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >>/etc/locale.gen
locale-gen || fail locales
echo i386vm >/etc/hostname
printf '127.0.0.1 localhost\n127.0.1.1 i386vm\n' >/etc/hosts

# The prefix takes 2 minutes to make under emulation: made once, here.
step wine-prefix
mount -t tmpfs tmpfs /tmp
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 WINEPREFIX=/root/.wine WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=" DISPLAY=:0
Xvfb :0 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
sleep 3
wineboot -i || fail wine-prefix
wineserver -w
kill %1 2>/dev/null
umount /tmp

step done
echo "I386VM-BUILD-OK"
sync
mount -o remount,ro / 2>/dev/null
sync
echo o >/proc/sysrq-trigger
sleep 10
