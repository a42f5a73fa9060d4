# Sourced by the set-up scripts that install Debian packages. apt_get ARGS... runs apt-get
# without questions, through sudo when not run as root. When another package manager holds the
# dpkg lock (as a fresh desktop does while it installs its updates), it waits for it, up to
# apt_lock_minutes, instead of failing at once; apt_notice says so before the first call.
apt_lock_minutes=10

apt_get() {
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  # env inside sudo: sudo would drop DEBIAN_FRONTEND from the environment.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get \
    -o "DPkg::Lock::Timeout=$((apt_lock_minutes * 60))" "$@"
}

apt_notice() {
  echo "$* (if another package manager is at work, waiting up to $apt_lock_minutes minutes for it)"
}
