# Shared set-up of ./run and ./test: install what is missing, then configure and build.
# Sourced, not run; expects ROOT to be the repository root.

vinesnap_missing_packages() {
    local wanted missing=()
    while read -r wanted; do
        case "$wanted" in ''|'#'*) continue ;; esac
        if ! dpkg-query -W -f='${Status}' "$wanted" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$wanted")
        fi
    done < "$ROOT/scripts/packages.txt"
    echo "${missing[@]}"
}

vinesnap_install_packages() {
    local missing
    missing=$(vinesnap_missing_packages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: $missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get -o DPkg::Lock::Timeout=900 update -qq
        # shellcheck disable=SC2086
        apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends $missing
    else
        echo "Some packages are missing. Install them with:"
        echo "  sudo apt-get install $missing"
        exit 1
    fi
}

# vinesnap_build <build-dir> <cmake options...>
vinesnap_build() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}
