# What the build, the tests and the demo need, from Debian's archive; installed only when missing.
# The process tests call the door through a real telnet session (socat, a client); the idle benchmark counts system calls (strace).
THRNWDS_PACKAGES=(g++ cmake make libgtest-dev libcli11-dev libtomlplusplus-dev socat inetutils-telnet strace)
# The fuzz targets (scripts/fuzz): clang with its libFuzzer and sanitizer runtimes.
THRNWDS_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

install_missing_packages() {
    local missing=() p
    for p in "${THRNWDS_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    local sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
