#!/bin/sh
# Usage: InstalledRoot.sh ROOT DEB DISPLAY
# Installs DEB with dpkg into a copy-on-write view of this machine's root (an overlay whose
# changes all land in ROOT/upper: the machine itself is not changed), makes an ordinary
# user "player" with a fresh home, puts a stand-in for the desktop's viewer that writes
# down what it was asked to open (in /tmp/viewer-arguments), and starts the installed game
# as that user on DISPLAY. Returns when the game ends, with its exit code. Needs root.
# When it cannot make that root (no mount namespace in a chroot or a container, a folder
# it cannot make), it ends at once with exit code 2 and says why on standard error.
set -eu
root=$1 deb=$2 display=$3
cannot() { echo "InstalledRoot.sh: cannot make a root of its own: $*" >&2; exit 2; }
why=$(mkdir -p "$root/upper" "$root/work" "$root/merged" 2>&1) || cannot "$why"
why=$(unshare --mount --propagation private true 2>&1) || cannot "$why"
exec unshare --mount --propagation private sh -eu -c '
root=$1 deb=$2 display=$3 merged=$1/merged
why=$(mount -t overlay overlay -o "lowerdir=/,upperdir=$root/upper,workdir=$root/work" "$merged" 2>&1) || {
    echo "InstalledRoot.sh: cannot make a root of its own: $why" >&2; exit 2; }
mount -t proc proc "$merged/proc"
mount --rbind /dev "$merged/dev"
mkdir -p "$merged/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$merged/tmp/.X11-unix"
cp "$deb" "$merged/tmp/kivora.deb"
chroot "$merged" dpkg -i /tmp/kivora.deb
chroot "$merged" useradd --create-home --shell /bin/sh player
printf "#!/bin/sh\nprintf \"%%s\\\\0\" \"\$@\" > /tmp/viewer-arguments\n" > "$merged/usr/bin/xdg-open"
chmod 755 "$merged/usr/bin/xdg-open"
exec chroot --userspec=player:player "$merged" env -i HOME=/home/player \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games LANG=C.UTF-8 DISPLAY="$display" \
    QT_QPA_PLATFORM=xcb /usr/games/kvrgame
' sh "$root" "$deb" "$display"
