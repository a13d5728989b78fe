#!/usr/bin/env bash
# Prepares the third-party sources of the Windows cross build in DEST (default
# build-windows/deps): pugixml and utf8proc from their Debian source packages, and the
# header-only CLI11 and nlohmann-json from the installed -dev packages.
set -euo pipefail

dest=${1:-build-windows/deps}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)

# apt-get source needs a deb-src entry for the archive this machine already uses.
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  src_list=/etc/apt/sources.list.d/qel-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$src_list"
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/qel-deb-src.list
  fi
  apt-get update
fi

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
