#!/usr/bin/env bash
# Prepares the third-party sources of the Windows cross build in DEST (default
# build-windows/deps): pugixml and utf8proc from their Debian source packages, and the
# header-only CLI11 and nlohmann-json from the installed -dev packages.
set -euo pipefail

dest=${1:-build-windows/deps}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)

# apt-get source needs a deb-src entry for the archive this machine already uses.
bash "$(dirname "$0")/enable-deb-src.sh"

cd "$dest"
for package in pugixml utf8proc; do
  if [ ! -d "$package" ]; then
    rm -rf "download-$package" && mkdir "download-$package"
    (cd "download-$package" && apt-get source --download-only "$package")
    tarball=$(ls "download-$package"/*.orig.tar.* | head -n 1)
    mkdir "$package" && tar -xf "$tarball" -C "$package" --strip-components=1
    rm -rf "download-$package"
  fi
done

mkdir -p headers
cp -r /usr/include/CLI headers/
cp -r /usr/include/nlohmann headers/
echo "$dest"
